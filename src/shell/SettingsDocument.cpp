#include "shell/SettingsDocument.h"

#include "platform/core/FileSystem.h"

#include <sstream>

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
    const FileSystem& files = FileSystem::instance();
    if (!files.exists(path)) {
        reset();
        if (error) *error = "file does not exist: " + path;
        return LoadResult::Missing;
    }
    Result<std::string> text = files.readText(path);
    if (!text) {
        reset();
        if (error) *error = text.error;
        return LoadResult::Unreadable;
    }
    pugi::xml_document parsed;
    pugi::xml_parse_result res =
        parsed.load_buffer(text.value.data(), text.value.size(), pugi::parse_default, pugi::encoding_utf8);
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
    std::ostringstream text;
    doc_.save(text, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    Status s = FileSystem::instance().writeText(path, text.str());
    if (!s && error) *error = s.error;
    return s.ok;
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
