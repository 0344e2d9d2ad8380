#pragma once
// A table row for readers of text files that refuse with "KIND "NAME", line N:
// SENTENCE" (or "KIND "NAME": SENTENCE" for a fault of the whole file), and the
// check of such a message.

#include "engine/core/user_error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace nivra::testing {

struct RefusalCase {
    const char* name;
    std::string text;
    std::size_t line; // 0: a fault of the whole file
    const char* says;
};

inline void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs read(text) and expects it to refuse with opening (e.g. "LAS file
// \"w.las\"") and the case's line, and to say the case's words.
template <typename Read>
void ExpectRefusal(const RefusalCase& c, const std::string& opening, Read read) {
    try {
        read(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const UserError& e) {
        const std::string message = e.what();
        const std::string expected =
            c.line == 0 ? opening + ": " : opening + ", line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

} // namespace nivra::testing
