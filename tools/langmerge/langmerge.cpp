// Merges language fragments into one language file.
// Usage: langmerge OUTPUT FRAGMENT...
// Every fragment has the root <Objects> holding groups; groups of the same name are
// merged, and a key defined twice is an error (two screens must not fight over a text).
#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>

namespace {

bool hasElements(pugi::xml_node n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return true;
    return false;
}

bool mergeInto(pugi::xml_node target, pugi::xml_node source, const std::string& where, const char* file) {
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string path = where + "." + child.name();
        pugi::xml_node existing = target.child(child.name());
        if (!existing) {
            target.append_copy(child);
        } else if (hasElements(existing) && hasElements(child)) {
            if (!mergeInto(existing, child, path, file)) return false;
        } else {
            std::fprintf(stderr, "langmerge: %s: key %s is defined twice\n", file, path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: langmerge OUTPUT FRAGMENT...\n");
        return 2;
    }
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Objects");
    std::map<std::string, std::string> sorted; // fragment order must not depend on the file system
    for (int i = 2; i < argc; ++i) sorted[std::filesystem::path(argv[i]).filename().string()] = argv[i];
    for (const auto& [name, file] : sorted) {
        pugi::xml_document doc;
        pugi::xml_parse_result res = doc.load_file(file.c_str(), pugi::parse_default, pugi::encoding_utf8);
        if (!res) {
            std::fprintf(stderr, "langmerge: %s: %s at offset %td\n", file.c_str(), res.description(), res.offset);
            return 1;
        }
        pugi::xml_node fragRoot = doc.document_element();
        if (std::string(fragRoot.name()) != "Objects") {
            std::fprintf(stderr, "langmerge: %s: root element must be <Objects>\n", file.c_str());
            return 1;
        }
        if (!mergeInto(root, fragRoot, "", file.c_str())) return 1;
    }
    std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path());
    const std::string tmp = std::string(argv[1]) + ".tmp";
    if (!out.save_file(tmp.c_str(), "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8)) {
        std::fprintf(stderr, "langmerge: cannot write %s\n", tmp.c_str());
        return 1;
    }
    std::filesystem::rename(tmp, argv[1]);
    return 0;
}
