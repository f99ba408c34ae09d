/*
 * Reads the list of pictures from text and looks entries up again. read loads the whole file and
 * hands it to parse, which takes one line at a time: cut the comment, split at whitespace, check
 * the six fixed fields, then collect the options. Entries keep the order of the file, and a line
 * that breaks a rule ends the parse with an exception, so no half-filled manifest is returned.
 */
#include "Manifest.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vaelgrim {

std::string ManifestEntry::option(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

// The fallback stands in for a missing option only. A value that is present must start with a
// number, or std::stod throws.
double ManifestEntry::number(const std::string& name, double fallback) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : std::stod(it->second);
}

Manifest Manifest::read(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open the manifest " + path);
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

Manifest Manifest::parse(const std::string& text) {
    Manifest manifest;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) {
            f.push_back(w);
        }
        if (f.empty()) {
            continue;
        }
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("manifest line " + std::to_string(number) + ": " + why);
        };
        if (f.size() < 6) {
            fail("expected group, key, format, size, style and icon");
        }
        ManifestEntry e;
        e.line = number;
        e.group = f[0];
        e.key = f[1];
        e.format = f[2];
        if (e.format != "png" && e.format != "jpg") {
            fail("format must be png or jpg");
        }
        const auto x = f[3].find('x');
        if (x == std::string::npos) {
            fail("size must read WxH");
        }
        e.width = std::stoi(f[3].substr(0, x));
        e.height = std::stoi(f[3].substr(x + 1));
        if (e.width <= 0 || e.height <= 0) {
            fail("size must be positive");
        }
        e.style = f[4];
        if (f[5] != "-") {
            std::string icons = f[5];
            for (size_t start = 0;;) {
                const auto plus = icons.find('+', start);
                // On the last name plus is npos, and substr cuts the huge count at the end of the
                // string. For "a+b" the passes take (0, 1) and then everything from 2.
                e.icons.push_back(icons.substr(start, plus - start));
                if (plus == std::string::npos) {
                    break;
                }
                start = plus + 1;
            }
        }
        for (size_t i = 6; i < f.size(); ++i) {
            const auto eq = f[i].find('=');
            if (eq == std::string::npos) {
                fail("option \"" + f[i] + "\" must read name=value");
            }
            // The first = splits the word, so a value may hold further ones. A name given twice on
            // a line keeps its last value.
            e.options[f[i].substr(0, eq)] = f[i].substr(eq + 1);
        }
        // The format takes no part in this check: a png and a jpg of one name clash.
        if (manifest.find(e.group, e.key)) {
            fail("picture " + e.group + "/" + e.key + " is listed twice");
        }
        manifest.entries_.push_back(std::move(e));
    }
    return manifest;
}

const ManifestEntry* Manifest::find(const std::string& group, const std::string& key) const {
    for (const auto& e : entries_) {
        if (e.group == group && e.key == key) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace vaelgrim
