#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

// Runs a fuzz target's harness once over every file of the folders given, so that its checks run
// without the fuzzer. A failed check aborts, which fails the test.
int main(int argc, char** argv) {
    std::vector<std::filesystem::path> Inputs;
    for (int I = 1; I < argc; ++I)
        for (const auto& Entry : std::filesystem::directory_iterator(argv[I]))
            if (Entry.is_regular_file())
                Inputs.push_back(Entry.path());
    if (Inputs.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const auto& Input : Inputs) {
        std::ifstream In(Input, std::ios::binary);
        const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
        std::printf("%s\n", Input.filename().string().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
    }
    return 0;
}
