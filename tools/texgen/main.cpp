// texgen: draws every picture listed in the manifest into the Textures folder.
//   texgen --manifest FILE --icons icons.json --out DIR [--sheets DIR] [--sheet-cell PIXELS]
//          [--only GROUP] [--fonts DIR]
#include "ContactSheet.h"
#include "IconSet.h"
#include "Manifest.h"
#include "ScreenPreview.h"
#include "Texgen.h"

#include <fontconfig/fontconfig.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace vaelgrim;

// Returns 2 for missing arguments, 1 when the setup or any picture fails, and 0 otherwise, so a
// calling script can rely on the exit code.
int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Arguments are read strictly in pairs: a last flag without a value is dropped, a repeated
    // flag keeps its last value, and unknown flags are ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        args[argv[i]] = argv[i + 1];
    }
    if (!args.count("--manifest") || !args.count("--icons") || !args.count("--out")) {
        std::cerr << "usage: texgen --manifest FILE --icons icons.json --out DIR"
                     " [--sheets DIR] [--sheet-cell PIXELS] [--only GROUP] [--fonts DIR]\n";
        return 2;
    }
    // The logo is set in the game's own title face, from the bundled fonts.
    if (args.count("--fonts") &&
        !FcConfigAppFontAddDir(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(args["--fonts"].c_str()))) {
        std::cerr << "texgen: cannot add the fonts in " << args["--fonts"] << "\n";
        return 1;
    }
    try {
        const Manifest manifest = Manifest::read(args["--manifest"]);
        const IconSet icons(args["--icons"]);
        // Declared after the icons it refers to, so it is destroyed before them.
        Texgen texgen(icons, args["--out"]);
        const std::string only = args.count("--only") ? args["--only"] : "";
        int failures = 0;
        std::map<std::string, std::vector<std::pair<std::string, cairo_surface_t*>>> groups;
        for (const auto& e : manifest.entries()) {
            // Without a slash, find returns npos and the whole group name is taken.
            const std::string top = e.group.substr(0, e.group.find('/'));
            // A quick run of one group (help pages then miss the pictures they reuse).
            if (!only.empty() && top != only) {
                continue;
            }
            // A failure is reported with its manifest line and counted, and the run goes on with
            // the next entry.
            try {
                texgen.render(e);
                // Group "a/b" with key "k" lands on sheet "a" under the label "b/k".
                const std::string sub = e.group.size() > top.size() ? e.group.substr(top.size() + 1) + "/" : "";
                // These surfaces are borrowed from texgen, which has to live until the sheets are
                // written.
                groups[top].push_back({sub + e.key, texgen.picture(e.group + "/" + e.key)});
            } catch (const std::exception& ex) {
                std::cerr << "line " << e.line << " (" << e.relativePath() << "): " << ex.what() << "\n";
                ++failures;
            }
        }
        if (args.count("--sheets")) {
            for (const auto& [group, pictures] : groups) {
                // A cell size that is not a number throws to the outer handler, after the pictures
                // themselves have been written.
                const int cell = args.count("--sheet-cell") ? std::stoi(args["--sheet-cell"]) : 200;
                ContactSheet::write(args["--sheets"] + "/" + group + ".png", group, pictures, cell);
            }
            // The previews combine pictures from several groups, so a run limited to one group
            // skips them.
            if (only.empty()) {
                const auto lookup = [&](const std::string& k) { return texgen.picture(k); };
                ScreenPreview::map(args["--sheets"] + "/MapPreview.png", lookup);
                ScreenPreview::battle(args["--sheets"] + "/BattlePreview.png", lookup);
            }
        }
        std::cout << "texgen: " << manifest.entries().size() - failures << " pictures, "
                  << failures << " failed\n";
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& ex) {
        std::cerr << "texgen: " << ex.what() << "\n";
        return 1;
    }
}
