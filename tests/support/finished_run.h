#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testing_support {

/// A program run to its end with `input` on its standard input, its two output streams kept
/// line by line: for what a program says on standard error, which ChildProcess leaves alone.
struct FinishedRun {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;

    explicit FinishedRun(const std::vector<std::string>& argv, const std::string& input = "") {
        TempDir files;
        const auto in = files.Write("in", input);
        std::string command;
        for (const auto& arg : argv) {
            command.append(Quoted(arg));
            command.push_back(' ');
        }
        command.append("<").append(Quoted(in.string()));
        command.append(" >").append(Quoted((files.Path() / "out").string()));
        command.append(" 2>").append(Quoted((files.Path() / "err").string()));
        const int raw = std::system(command.c_str());
        status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        out = Lines(files.Path() / "out");
        err = Lines(files.Path() / "err");
    }

  private:
    static std::string Quoted(const std::string& text) {
        std::string quoted(1, '\'');
        for (char c : text) {
            if (c == '\'') {
                quoted.append("'\\''");
            } else {
                quoted.push_back(c);
            }
        }
        quoted.push_back('\'');
        return quoted;
    }
    static std::vector<std::string> Lines(const std::filesystem::path& path) {
        std::vector<std::string> lines;
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace testing_support
