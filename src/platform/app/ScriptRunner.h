#pragma once

#include <functional>
#include <istream>
#include <string>

namespace vaelgrim {

class DisplayDriver;

// Runs a script of driver commands, one per line ("#" starts a comment):
//   frames N | wait SECONDS
//   click|press|release|move TARGET | drag TARGET X,Y [X,Y ...]
//   key NAME | type TEXT
//   expect TARGET | expect-not TARGET | expect-text TARGET TEXT
//   dump [FILE] | shot FILE
// TARGET is a stage point "X,Y", a path "stage.a.b" or a display name. The result is
// 0 at the end of the script (or when the program exits on its own), 1 when an
// expectation fails, 2 for an error in the script (or a script that cannot be read),
// 3 when the program was asked to close (window closed, SIGTERM) before the script
// ended; the message names the line.
class ScriptRunner {
public:
    struct Result {
        int exitCode = 0;
        int line = 0;        // the line that ended the run, 0 when it ran to the end
        std::string message; // empty on success
    };

    // exitRequested tells when the program has asked to end (the run stops there);
    // closeRequested when that was a request from outside, which ends the run with 3.
    explicit ScriptRunner(DisplayDriver& driver, std::function<bool()> exitRequested = {},
                          std::function<bool()> closeRequested = {});

    Result runFile(const std::string& path);
    // name labels the messages (the file name).
    Result run(std::istream& in, const std::string& name);

private:
    // Returns the exit code for one line (0 to go on) and sets message on failure.
    int execute(const std::string& line, std::string& message);
    bool stopped() const;

    DisplayDriver& driver_;
    std::function<bool()> exitRequested_;
    std::function<bool()> closeRequested_;
};

} // namespace vaelgrim
