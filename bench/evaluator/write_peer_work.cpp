// peer-work DIR: writes the texts of the peer comparison into DIR, one file per row, one line
// per line of work (bench/compare-peers reads them).

#include "peer_work.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: peer-work DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto write = [&](const char *name, const std::vector<std::string> &lines) {
        std::ofstream out(dir / name, std::ios::binary);
        for (const std::string &line : lines)
            out << line << '\n';
        return static_cast<bool>(out);
    };
    const bool ok = write("typical_lines.txt", peer_work::TypicalLines()) &&
                    write("long_product.txt", {peer_work::LongProductLine()}) &&
                    write("long_quotient.txt", {peer_work::LongQuotientLine()}) &&
                    write("power_of_two.txt", {peer_work::PowerOfTwoLine()}) &&
                    write("additions.txt", {peer_work::AdditionsLine()}) &&
                    write("chained_division.txt", {peer_work::ChainedDivisionLine()});
    return ok ? 0 : 1;
}
