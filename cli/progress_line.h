#pragma once
// The progress of a volume tool on a terminal: one line on standard error,
// rewritten in place (traces done, MB/s, time left), and the one summary line
// every run ends with.

#include "engine/segy/volume_progress.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace nivra::cli {

// True when standard error is a terminal, so a rewritten line makes sense.
bool StandardErrorIsTerminal();

class ProgressLine {
public:
    // label starts the line ("Spectrum", "Applying"); bytesPerTrace turns
    // traces into MB/s. A disabled line writes nothing.
    ProgressLine(std::string label, std::int64_t bytesPerTrace, bool enabled,
                 std::FILE* stream = stderr);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows done of total traces, at most a few times a second (and always
    // the last one). Safe to call from any one thread at a time.
    void Update(std::int64_t done, std::int64_t total);
    // Clears the line, so what follows starts on an empty line.
    void Clear();
    // Restarts the clock (rates and time left count from here) with the
    // bytes each trace stands for, once known.
    void Start(std::int64_t bytesPerTrace);

    // Callbacks for the engine that feed this line, with cancel as the
    // engine's cancel flag.
    VolumeProgress Callbacks(const std::atomic<bool>* cancel);

private:
    std::string label_;
    std::int64_t bytesPerTrace_;
    bool enabled_;
    std::FILE* stream_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
    std::size_t shownWidth_ = 0;
};

// "12.3 MB" style: bytes in decimal megabytes with one decimal.
std::string Megabytes(double bytes);
// Seconds with three significant figures at least a tenth ("0.42 s", "12.3 s",
// "1234 s").
std::string Seconds(double seconds);

// Seconds since a steady-clock start, for the summary lines.
double SecondsSince(std::chrono::steady_clock::time_point start);

} // namespace nivra::cli
