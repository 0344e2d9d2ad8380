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

} // namespace

ConvolutionOperator OperatorFromDesignJson(std::string_view text, const std::string& path,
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
    if (format == dump.end() || !format->is_string() || *format != kDesignJsonFormat) {
        throw DumpError(path, std::string("the \"format\" is not \"") + kDesignJsonFormat +
                                  "\" (write it again with this release's nivra-design --json)");
    }
    const double start = FiniteNumber(dump, "length_start_s", path);
    const double end = FiniteNumber(dump, "length_end_s", path);
    const double interval = FiniteNumber(dump, "sample_interval_s", path);
    if (!(interval > 0.0)) {
        throw DumpError(path, "\"sample_interval_s\" is not above 0");
    }
    const auto lists = dump.find("lists");
    if (lists == dump.end() || !lists->is_object() || !lists->contains("operator") ||
        !(*lists)["operator"].is_object()) {
        throw DumpError(path, "there is no \"lists\".\"operator\"");
    }
    const InputJson& list = (*lists)["operator"];
    const InputJson& times = ArrayAt(list, "x", path, "\"lists\".\"operator\"");
    const InputJson& values = ArrayAt(list, "y", path, "\"lists\".\"operator\"");
    if (times.size() != values.size()) {
        throw DumpError(path, "\"lists\".\"operator\" has x and y of different lengths");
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
        if (!(t >= start && t < end)) {
            continue;
        }
        if (!values[i].is_number() || !std::isfinite(values[i].get<double>())) {
            throw DumpError(path, "the operator sample at " + FormatGeneral(t, 6, numbers) +
                                      " s is not a finite number");
        }
        if (t == 0.0) {
            zero = op.samples.size();
        }
        op.samples.push_back(values[i].get<double>());
    }
    if (op.samples.empty()) {
        throw DumpError(path, "the length lines hold no operator sample");
    }
    if (!zero) {
        throw DumpError(path, "no operator sample between the length lines lies at 0 s");
    }
    op.zeroIndex = *zero;
    op.sampleInterval = interval;
    op.sampleIntervalText = FormatGeneral(interval, kIntervalDigits, numbers);
    return op;
}

ConvolutionOperator ReadOperatorInput(const std::string& path, const NumberLocale& numbers,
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
