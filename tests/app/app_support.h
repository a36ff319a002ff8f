// Helpers shared by the application tests.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The lines a shell command writes to standard output.
inline std::vector<std::string> command_lines(const std::string &command)
{
    std::vector<std::string> out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        out.push_back(line);
    }
    pclose(p);
    return out;
}

// One interface function of interface.list.
struct listed_function {
    int group;
    std::string folder; // the folder of src/ that holds it, or will
    std::string name;
    std::string symbol; // the application's symbol: the name unless the list gives one
};

struct listed_group {
    int number;
    std::string name;
    std::vector<listed_function> functions;
};

// Reads interface.list on its own terms (not through the generator).
inline std::vector<listed_group> read_interface_list(const char *path)
{
    std::vector<listed_group> groups;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        char word[64], folder[64], name[128], sym[128];
        int n = 0;
        if (std::sscanf(line.c_str(), "group %d %63s", &n, word) == 2) {
            groups.push_back({n, word, {}});
        } else if (int k = std::sscanf(line.c_str(), "%63s %127s %127s", folder, name, sym);
                   k >= 2 && !groups.empty()) {
            groups.back().functions.push_back(
                {groups.back().number, folder, name, k == 3 ? sym : name});
        }
    }
    return groups;
}
