#include "cli/operator_input.h"

#include "cli/design_json.h"
#include "cli/input_place.h"
#include "engine/core/file_place.h"
#include "engine/core/format_general.h"
#include "engine/core/user_error.h"
#include "engine/core/whole_file.h"
#include "engine/operators/operator_file.h"
#include "engine/operators/operator_segy.h"
#include "engine/operators/operator_wavelet.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace nivra::cli {

namespace {

using InputJson = nlohmann::json;

// The digits of the export header's "Sample Interval:" value.
constexpr int kIntervalDigits = 2;

bool LooksLikeJson(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

// Every message about a dump starts the same way, naming the file by its whole
// path.
UserError DumpError(const std::string& path, const std::string& what) {
    return FilePlace::WholePath("Design dump", path).InFile(what);
}

// The JSON library's exception ids: 406 is a number literal beyond a double's
// range (the only out_of_range its parser throws).
constexpr int kNumberOverflowId = 406;

double FiniteNumber(const InputJson& object, const char* key, const std::string& path) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number() || !std::isfinite(it->get<double>())) {
        throw DumpError(path, std::string("\"") + key + "\" is not a finite number");
    }
    return it->get<double>();
}

const InputJson& ArrayAt(const InputJson& object, const char* key, const std::string& path,
                         const char* where) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) {
        throw DumpError(path, std::string(where) + " has no \"" + key + "\" array");
    }
    return *it;
}

// The length lines and the interval a dump's operators share.
struct OperatorFrame {
    double start = 0.0;    // s: length_start_s <= t
    double end = 0.0;      // s: t < length_end_s
    double interval = 0.0; // s, above 0
};

// The operator of holder's "lists"."operator" (the dump itself for version 2,
// one of its windows for version 3): the samples whose t lies between the
// length lines, time zero at the sample whose t is exactly 0. where: "" for
// the dump, "window N: " for a window, put before every message.
ConvolutionOperator OperatorOfLists(const InputJson& holder, const OperatorFrame& frame,
                                    const std::string& path, const std::string& where,
                                    const NumberLocale& numbers) {
    const auto lists = holder.find("lists");
    if (lists == holder.end() || !lists->is_object() || !lists->contains("operator") ||
        !(*lists)["operator"].is_object()) {
        throw DumpError(path, where + "there is no \"lists\".\"operator\"");
    }
    const InputJson& list = (*lists)["operator"];
    const std::string listName = where + "\"lists\".\"operator\"";
    const InputJson& times = ArrayAt(list, "x", path, listName.c_str());
    const InputJson& values = ArrayAt(list, "y", path, listName.c_str());
    if (times.size() != values.size()) {
        throw DumpError(path, listName + " has x and y of different lengths");
    }

    ConvolutionOperator op;
    std::optional<std::size_t> zero;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // A null time or a null sample outside the length lines is no part of
        // the operator; inside them a sample must be a number.
        if (!times[i].is_number()) {
            continue;
        }
        const double t = times[i].get<double>();
        if (!(t >= frame.start && t < frame.end)) {
            continue;
        }
        if (!values[i].is_number() || !std::isfinite(values[i].get<double>())) {
            throw DumpError(path, where + "the operator sample at " + FormatGeneral(t, 6, numbers) +
                                      " s is not a finite number");
        }
        if (t == 0.0) {
            zero = op.samples.size();
        }
        op.samples.push_back(values[i].get<double>());
    }
    if (op.samples.empty()) {
        throw DumpError(path, where + "the length lines hold no operator sample");
    }
    if (!zero) {
        throw DumpError(path, where + "no operator sample between the length lines lies at 0 s");
    }
    op.zeroIndex = *zero;
    op.sampleInterval = frame.interval;
    op.sampleIntervalText = FormatGeneral(frame.interval, kIntervalDigits, numbers);
    return op;
}

// The windows of a version 3 dump: two or more, centres strictly increasing,
// operators of one length.
VolumeOperator WindowOperators(const InputJson& dump, const OperatorFrame& frame,
                               const std::string& path, const NumberLocale& numbers) {
    const InputJson& windows = ArrayAt(dump, "windows", path, "the dump");
    if (windows.size() < 2) {
        throw DumpError(path, "a time-variant design needs two or more \"windows\", it has " +
                                  std::to_string(windows.size()));
    }
    VolumeOperator result;
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const std::string name = "window " + std::to_string(k + 1);
        if (!windows[k].is_object()) {
            throw DumpError(path, name + " is not a JSON object");
        }
        const auto centre = windows[k].find("centre_s");
        if (centre == windows[k].end() || !centre->is_number() ||
            !std::isfinite(centre->get<double>())) {
            throw DumpError(path, name + ": \"centre_s\" is not a finite number");
        }
        const double c = centre->get<double>();
        if (k > 0 && !(result.centres.back() < c)) {
            throw DumpError(path, "the window centres must increase: window " + std::to_string(k) +
                                      " at " + FormatGeneral(result.centres.back(), 6, numbers) +
                                      " s, " + name + " at " + FormatGeneral(c, 6, numbers) + " s");
        }
        ConvolutionOperator op = OperatorOfLists(windows[k], frame, path, name + ": ", numbers);
        if (k > 0 && op.samples.size() != result.operators.front().samples.size()) {
            throw DumpError(path, "the windows' operators differ in length: window 1 has " +
                                      std::to_string(result.operators.front().samples.size()) +
                                      " samples, " + name + " has " +
                                      std::to_string(op.samples.size()));
        }
        result.operators.push_back(std::move(op));
        result.centres.push_back(c);
    }
    return result;
}

} // namespace

VolumeOperator OperatorFromDesignJson(std::string_view text, const std::string& path,
                                      const NumberLocale& numbers) {
    InputJson dump;
    try {
        dump = InputJson::parse(text);
    } catch (const InputJson::parse_error& e) {
        throw DumpError(path, "not valid JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const InputJson::out_of_range& e) {
        if (e.id == kNumberOverflowId) {
            throw DumpError(path, "it holds a number too large for a double");
        }
        throw DumpError(path, "not valid JSON");
    } catch (const InputJson::exception&) {
        // Whatever else the library may throw while parsing, it is a text
        // that does not read as JSON; its own wording names no file.
        throw DumpError(path, "not valid JSON");
    }
    if (!dump.is_object()) {
        throw DumpError(path, "not a JSON object");
    }
    const auto format = dump.find("format");
    const bool stationary =
        format != dump.end() && format->is_string() && *format == kDesignJsonFormat;
    const bool timeVariant =
        format != dump.end() && format->is_string() && *format == kWindowsDesignJsonFormat;
    if (!stationary && !timeVariant) {
        throw DumpError(path, std::string("the \"format\" is not \"") + kDesignJsonFormat +
                                  "\" or \"" + kWindowsDesignJsonFormat +
                                  "\" (write it again with this release's nivra-design --json)");
    }
    const OperatorFrame frame{FiniteNumber(dump, "length_start_s", path),
                              FiniteNumber(dump, "length_end_s", path),
                              FiniteNumber(dump, "sample_interval_s", path)};
    if (!(frame.interval > 0.0)) {
        throw DumpError(path, "\"sample_interval_s\" is not above 0");
    }
    if (stationary) {
        return OperatorOfLists(dump, frame, path, "", numbers);
    }
    return WindowOperators(dump, frame, path, numbers);
}

VolumeOperator ReadOperatorInput(const std::string& path, const NumberLocale& numbers,
                                 std::optional<std::size_t> zeroSample) {
    const std::string text = ReadWholeFile(path);
    CheckInputPlaceOfBytes(text, path, InputPlace::Operator);
    const bool json = LooksLikeJson(text);
    const bool wavelet = !json && LooksLikeOperatorWavelet(text);
    const bool segy = !json && !wavelet && LooksLikeOperatorSegy(text);
    if (!json && !wavelet && !segy) {
        return ParseOperatorText(text, path, zeroSample);
    }
    if (zeroSample && json) {
        throw DumpError(path, "--zero-sample is for operator files; a design dump gives its "
                              "time zero itself");
    }
    if (zeroSample) {
        throw UserError(std::string(wavelet ? "Wavelet file " : "SEG-Y operator ") +
                        QuotedPath(path) +
                        ": --zero-sample is for classic operator files; this one gives its "
                        "time zero itself");
    }
    if (wavelet) {
        return ParseOperatorWavelet(text, path);
    }
    if (segy) {
        return ReadOperatorSegy(path);
    }
    return OperatorFromDesignJson(text, path, numbers);
}

} // namespace nivra::cli
