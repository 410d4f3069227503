/*
 * Checks its two arguments, then generates and writes in binary mode; exit status 2 means a bad
 * call, 1 a failed write.
 */
#include "generator/OptionsGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

// Writes a generated options file: GenerateOptions <scale> <file>
int main(int argc, char** argv) {
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: GenerateOptions <scale> <file>\n");
        return 2;
    }
    std::ofstream Out(argv[2], std::ios::binary | std::ios::trunc);
    Out << GenerateOptionsFile(std::atoi(argv[1]));
    return Out.good() ? 0 : 1;
}
