/*
 * Reads a script line by line and turns each command into calls on the display driver, stopping at
 * the first one that fails. The file entry point opens the stream and hands it to the stream
 * runner, which skips blanks and comments, polls the two stop callbacks around each command and
 * prefixes messages with name and line number. Each command branch checks its arguments before it
 * touches the driver, and reports through an exit code plus a message filled in by reference.
 */
#include "platform/app/ScriptRunner.h"
#include "platform/core/Text.h"

#include "platform/app/DisplayDriver.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace vaelgrim {

namespace {

// A command yields the first two codes, or 0 to go on; kClosed comes only from the loop in run().
constexpr int kFailed = 1;
constexpr int kScriptError = 2;
constexpr int kClosed = 3;

std::string trim(const std::string& s) { return std::string(trimBlank(s)); }

// First word and the rest of the line.
std::pair<std::string, std::string> head(const std::string& s) {
    // The remainder keeps its inner spacing, so head() can be applied again: "expect-text a.b
    // Hello  World" gives "a.b Hello  World", then "a.b" and "Hello  World".
    std::size_t sp = s.find_first_of(" \t");
    if (sp == std::string::npos) return {s, {}};
    return {s.substr(0, sp), trim(s.substr(sp + 1))};
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

} // namespace

ScriptRunner::ScriptRunner(DisplayDriver& driver, std::function<bool()> exitRequested,
                           std::function<bool()> closeRequested)
    : driver_(driver), exitRequested_(std::move(exitRequested)), closeRequested_(std::move(closeRequested)) {}

// Without a callback the stage itself is asked whether an exit was requested.
bool ScriptRunner::stopped() const { return exitRequested_ ? exitRequested_() : driver_.stage().exitRequested(); }

ScriptRunner::Result ScriptRunner::runFile(const std::string& path) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on some systems and then yield no lines, which
    // would pass for an empty script. With ec the test doesn't throw; a missing path gives false
    // and is reported by the open check below.
    if (std::filesystem::is_directory(path, ec))
        return {kScriptError, 0, fmt::format("{}: cannot read the script: it is a directory", path)};
    std::ifstream in(path);
    if (!in) return {kScriptError, 0, fmt::format("{}: cannot read the script", path)};
    Result r = run(in, path);
    // getline ends the loop on a read error just as at end of file, and only bad() tells them
    // apart. A run that already failed keeps its own code and line.
    if (r.exitCode == 0 && in.bad()) return {kScriptError, 0, fmt::format("{}: cannot read the script", path)};
    return r;
}

ScriptRunner::Result ScriptRunner::run(std::istream& in, const std::string& name) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::string line = trim(text);
        if (line.empty() || line[0] == '#') continue;
        // Tested only when a real command is next, so trailing comments after an exit change
        // nothing. A close request is looked at first because it must give 3, while a plain exit
        // leaves the loop and gives 0.
        if (stopped()) {
            if (closeRequested_ && closeRequested_())
                return {kClosed, number, fmt::format("{}:{}: stopped: the program was asked to close", name, number)};
            break;
        }
        std::string message;
        int code = execute(line, message);
        if (code != 0) return {code, number, fmt::format("{}:{}: {}", name, number, message)};
        // Checked after the command too, so a close during the last line still gives 3. A failure
        // of the command itself takes precedence.
        if (closeRequested_ && closeRequested_())
            return {kClosed, number, fmt::format("{}:{}: stopped: the program was asked to close", name, number)};
    }
    return {};
}

int ScriptRunner::execute(const std::string& line, std::string& message) {
    auto [cmd, rest] = head(line);
    auto args = words(rest);
    auto usage = [&](const char* form) {
        message = fmt::format("usage: {}", form);
        return kScriptError;
    };
    // Resolves a target to a stage point. On failure, find() is used only to choose the message:
    // the object exists but can't be pointed at, or it doesn't exist.
    auto point = [&](const std::string& target, Point& out) {
        if (auto p = driver_.resolve(target)) {
            out = *p;
            return true;
        }
        message = driver_.find(target) ? fmt::format("bad target \"{}\": nothing of it is visible on the stage", target)
                                       : fmt::format("bad target \"{}\": no such object", target);
        return false;
    };

    if (cmd == "frames" || cmd == "wait") {
        if (args.size() != 1) return usage(cmd == "frames" ? "frames N" : "wait SECONDS");
        double v = 0;
        auto r = std::from_chars(args[0].data(), args[0].data() + args[0].size(), v);
        // The whole word must be consumed, so "2s" is refused, and isfinite() rejects the "inf"
        // and "nan" that from_chars accepts.
        if (r.ec != std::errc{} || r.ptr != args[0].data() + args[0].size() || v < 0 || !std::isfinite(v))
            return usage(cmd == "frames" ? "frames N" : "wait SECONDS");
        if (cmd == "frames") {
            // The range is checked before the cast, since converting a double that doesn't fit an
            // int is undefined. "1e2" runs 100 frames; "2.5" is a usage error.
            if (v != std::floor(v) || v > std::numeric_limits<int>::max()) return usage("frames N");
            driver_.frames(static_cast<int>(v));
        } else {
            driver_.wait(v);
        }
        return 0;
    }
    if (cmd == "click" || cmd == "press" || cmd == "release" || cmd == "move") {
        if (args.size() != 1) return usage("click|press|release|move TARGET");
        Point p;
        if (!point(args[0], p)) return kScriptError;
        if (cmd == "click") driver_.click(p);
        else if (cmd == "press") driver_.press(p);
        else if (cmd == "release") driver_.release(p);
        else driver_.move(p);
        return 0;
    }
    if (cmd == "drag") {
        if (args.size() < 2) return usage("drag TARGET X,Y [X,Y ...]");
        Point from;
        if (!point(args[0], from)) return kScriptError;
        std::vector<Point> path;
        // Every waypoint is resolved before the drag starts, so a bad one ends the script without
        // a half-made drag.
        for (std::size_t i = 1; i < args.size(); ++i) {
            Point p;
            if (!point(args[i], p)) return kScriptError;
            path.push_back(p);
        }
        driver_.drag(from, path);
        return 0;
    }
    if (cmd == "key") {
        if (args.size() != 1) return usage("key NAME");
        if (!driver_.key(args[0])) {
            message = fmt::format("unknown key \"{}\"", args[0]);
            return kScriptError;
        }
        return 0;
    }
    if (cmd == "type") {
        if (rest.empty()) return usage("type TEXT");
        // Uses rest rather than args, because splitting into words would lose the spacing inside
        // the text.
        driver_.type(rest);
        return 0;
    }
    if (cmd == "expect" || cmd == "expect-not") {
        if (args.size() != 1) return usage("expect|expect-not TARGET");
        // Presence is decided by find(), not resolve(): an object with nothing visible still
        // counts as present, though a click on it would fail.
        bool present = driver_.find(args[0]) != nullptr;
        if (cmd == "expect" && !present) {
            message = fmt::format("expected \"{}\" on the stage, it is missing", args[0]);
            return kFailed;
        }
        if (cmd == "expect-not" && present) {
            message = fmt::format("expected no \"{}\", it is present", args[0]);
            return kFailed;
        }
        return 0;
    }
    if (cmd == "expect-text") {
        auto [target, text] = head(rest);
        if (target.empty() || text.empty()) return usage("expect-text TARGET TEXT");
        auto o = driver_.find(target);
        if (!o) {
            message = fmt::format("expected \"{}\" with text \"{}\", it is missing", target, text);
            return kFailed;
        }
        auto shown = driver_.textOf(*o);
        // A case-sensitive substring is enough: "Score" matches "Score: 10". An object without
        // text fails as well.
        if (!shown || shown->find(text) == std::string::npos) {
            message = fmt::format("expected the text of \"{}\" to contain \"{}\", it is \"{}\"", target, text,
                                  shown ? *shown : std::string("(no text)"));
            return kFailed;
        }
        return 0;
    }
    if (cmd == "dump") {
        if (args.size() > 1) return usage("dump [FILE]");
        if (args.empty()) {
            std::fputs(driver_.dump().c_str(), stdout);
            // Flushed so that the dump is handed on before the next command runs, even when stdout
            // is a pipe.
            std::fflush(stdout);
            return 0;
        }
        if (!driver_.dump(args[0])) {
            message = fmt::format("cannot write the dump to {}", args[0]);
            return kScriptError;
        }
        return 0;
    }
    if (cmd == "shot") {
        if (args.size() != 1) return usage("shot FILE");
        if (!driver_.screenshot(args[0])) {
            message = fmt::format("cannot write the screenshot {}", args[0]);
            return kScriptError;
        }
        return 0;
    }
    message = fmt::format("unknown command \"{}\"", cmd);
    return kScriptError;
}

} // namespace vaelgrim
