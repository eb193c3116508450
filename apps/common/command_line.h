#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>

/// Parses a program's command line. --help prints the help and gives status 0; any other
/// fault gives status 2 after one line on standard error, "PROGRAM: what is wrong", in place of
/// the parser's own status and its second line pointing at --help. Nothing: go on.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        for (char& c : what) {
            if (c == '\n') c = ' ';
        }
        std::fprintf(stderr, "%s: %s\n", program, what.c_str());
        return 2;
    }
    return std::nullopt;
}
