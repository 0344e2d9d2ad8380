/*
 * Reads a file in binary mode into a string, 64 KiB at a time; the unique_ptr closes the handle on
 * each way out, exceptions included.
 */
#include "engine/core/whole_file.h"

#include "engine/core/user_error.h"

#include <cstdio>
#include <memory>

namespace nivra {

std::string ReadWholeFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        throw UnableToOpenFile(path);
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        // A short count means end of file or an error, which ferror tells apart below.
        if (got < sizeof buffer) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        throw UnableToOpenFile(path);
    }
    return bytes;
}

} // namespace nivra
