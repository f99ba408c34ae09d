#include "shell/SettingsDocument.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vaelgrim {

namespace {

pugi::xml_node firstElement(pugi::xml_node n) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

} // namespace

SettingsDocument::SettingsDocument() { reset(); }

const char* SettingsDocument::defaultText() {
    return "<Settings>\n"
           "  <mainRoot.mainSettings>\n"
           "    <Skin>Classic</Skin>\n"
           "    <Language>Russian</Language>\n"
           "    <Autosave />\n"
           "    <FastMove>0</FastMove>\n"
           "  </mainRoot.mainSettings>\n"
           "  <Sounds>\n"
           "    <Sounds>100</Sounds>\n"
           "    <Music>100</Music>\n"
           "  </Sounds>\n"
           "  <Graphics>\n"
           "    <Quality>3</Quality>\n"
           "    <FPS>0</FPS>\n"
           "    <Windowed>0</Windowed>\n"
           "  </Graphics>\n"
           "</Settings>\n";
}

void SettingsDocument::reset() {
    doc_.reset();
    doc_.load_string(defaultText());
}

SettingsDocument::LoadResult SettingsDocument::load(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        reset();
        if (error) *error = "file does not exist: " + path;
        return LoadResult::Missing;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    const bool isFile = std::filesystem::is_regular_file(path, ec);
    if (in && isFile) text << in.rdbuf();
    if (!in || !isFile || in.bad()) {
        reset();
        if (error) *error = "cannot read " + path;
        return LoadResult::Unreadable;
    }
    pugi::xml_document parsed;
    const std::string s = text.str();
    pugi::xml_parse_result res = parsed.load_buffer(s.data(), s.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!res || !firstElement(parsed.document_element())) {
        reset();
        if (error)
            *error = res ? "no settings group in " + path
                         : std::string(res.description()) + " at offset " + std::to_string(res.offset);
        return LoadResult::Malformed;
    }
    doc_.reset(parsed);
    return LoadResult::Loaded;
}

bool SettingsDocument::save(const std::string& path, std::string* error) const {
    const std::string tmp = path + ".tmp";
    if (!doc_.save_file(tmp.c_str(), "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8)) {
        if (error) *error = "cannot write " + tmp;
        std::remove(tmp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path + ": " + ec.message();
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

std::string SettingsDocument::language() const {
    pugi::xml_node first = firstElement(doc_.document_element());
    std::string value = first.child("Language").text().get();
    const char* ws = " \t\r\n";
    size_t b = value.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return value.substr(b, value.find_last_not_of(ws) - b + 1);
}

void SettingsDocument::setLanguage(const std::string& name) {
    pugi::xml_node root = doc_.document_element();
    if (!root) root = doc_.append_child("Settings");
    pugi::xml_node first = firstElement(root);
    if (!first) first = root.prepend_child("mainRoot.mainSettings");
    pugi::xml_node lang = first.child("Language");
    if (!lang) lang = first.append_child("Language");
    lang.text().set(name.c_str());
}

} // namespace vaelgrim
