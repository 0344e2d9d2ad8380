/*
 * Keeps one line of progress up to date by starting each write with a carriage return, and formats
 * the sizes and times that tools print. The engine reaches Update through the function Callbacks
 * hands out; Update limits the redraws and works out rate and time left from start_. The width of
 * the last text is remembered, so the next draw or Clear can blank it.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace nivra::cli {

namespace {

// Redraws at most this often; a terminal needs no more, and the engine calls
// after every block.
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr double kBytesPerMegabyte = 1e6;

// A format with a single conversion ignores b, which printf permits. Text beyond 63 characters is
// cut.
std::string Printf(const char* format, double a, double b = 0.0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// "h:mm:ss" or "m:ss".
std::string Clock(double seconds) {
    // Rounding comes before the split into fields, so 59.6 s shows as 1:00 and not 0:60; 3725 s
    // shows as 1:02:05.
    const auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    char buffer[48];
    if (whole >= 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60,
                      whole % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", whole / 60, whole % 60);
    }
    return buffer;
}

} // namespace

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::string Megabytes(double bytes) {
    return Printf("%.1f MB", bytes / kBytesPerMegabyte);
}

std::string Seconds(double seconds) {
    if (seconds < 10.0) {
        return Printf("%.2f s", seconds);
    }
    if (seconds < 100.0) {
        return Printf("%.1f s", seconds);
    }
    return Printf("%.0f s", seconds);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// lastShown_ starts one interval in the past so that the first Update draws at once. It is
// computed from start_, which must therefore stay declared before it.
ProgressLine::ProgressLine(std::string label, std::int64_t bytesPerTrace, bool enabled,
                           std::FILE* stream)
    : label_(std::move(label)), bytesPerTrace_(bytesPerTrace), enabled_(enabled), stream_(stream),
      start_(std::chrono::steady_clock::now()), lastShown_(start_ - kRedrawInterval) {}

ProgressLine::~ProgressLine() {
    // Also wipes a half-finished line when an exception unwinds, so an error message starts on an
    // empty line.
    Clear();
}

void ProgressLine::Update(std::int64_t done, std::int64_t total) {
    if (!enabled_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (done < total && now - lastShown_ < kRedrawInterval) {
        return;
    }
    lastShown_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string text =
        label_ + ": " + std::to_string(done) + " of " + std::to_string(total) + " traces";
    // Guards the divisions by elapsed and done below; until both are above zero only the counts
    // are shown.
    if (elapsed > 0.0 && done > 0) {
        const double bytes = static_cast<double>(done) * static_cast<double>(bytesPerTrace_);
        text += Printf(", %.1f MB/s", bytes / kBytesPerMegabyte / elapsed);
        // Assumes the average pace so far continues: 200 of 1000 traces in 10 s leave 10 * 800 /
        // 200 = 40 s.
        const double left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        text += ", " + Clock(left) + " left";
    }
    // Pad with blanks over what the previous, longer line left behind.
    const std::size_t width = text.size();
    if (width < shownWidth_) {
        text.append(shownWidth_ - width, ' ');
    }
    // The width without the padding: the blanks have already wiped the longer line, so the next
    // draw need not cover them.
    shownWidth_ = width;
    std::fprintf(stream_, "\r%s", text.c_str());
    std::fflush(stream_);
}

void ProgressLine::Clear() {
    if (!enabled_ || shownWidth_ == 0) {
        return;
    }
    // The second carriage return puts the cursor back at the start of the blanked line.
    std::fprintf(stream_, "\r%s\r", std::string(shownWidth_, ' ').c_str());
    std::fflush(stream_);
    shownWidth_ = 0;
}

void ProgressLine::Start(std::int64_t bytesPerTrace) {
    bytesPerTrace_ = bytesPerTrace;
    start_ = std::chrono::steady_clock::now();
    // shownWidth_ is left alone, because a line drawn before the restart is still on screen and
    // must be covered.
    lastShown_ = start_ - kRedrawInterval;
}

VolumeProgress ProgressLine::Callbacks(const std::atomic<bool>* cancel) {
    VolumeProgress progress;
    if (enabled_) {
        // The function holds this object's address, so the line must outlive the engine's use of
        // it.
        progress.tracesDone = [this](std::int64_t done, std::int64_t total) {
            Update(done, total);
        };
    }
    // Set for a disabled line too, so a run without a terminal can still be cancelled.
    progress.cancel = cancel;
    return progress;
}

} // namespace nivra::cli
