// Writing a session record as JSON (docs/session.md).
#include "engine/session/session_file.h"

#include "engine/core/atomic_file.h"
#include "engine/core/user_error.h"
#include "engine/session/session_enum_words.h"
#include "engine/session/session_file_paths.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace nivra {

namespace {

// Keys stay in the order written here, the order of docs/session.md.
using OrderedJson = nlohmann::ordered_json;

// JSON has no non-finite numbers; a position that is not finite cannot be
// saved (nlohmann would write null, which would not read back).
OrderedJson Finite(double value, const char* what) {
    if (!std::isfinite(value)) {
        throw UserError(std::string("The session cannot be saved: ") + what +
                        " is not a finite number");
    }
    return value;
}

template <typename Pair> OrderedJson PairOrNull(const std::optional<Pair>& pair) {
    return pair ? OrderedJson::array({pair->first, pair->second}) : OrderedJson(nullptr);
}

OrderedJson FileJson(const SessionFile& file, const std::string& sessionPath) {
    return {{"path", PathForSessionFile(file.path, sessionPath)},
            {"sizeBytes", file.fingerprint.sizeBytes},
            {"modifiedNs", file.fingerprint.modifiedNs},
            {"sha256", file.fingerprint.sha256},
            {"hashed", file.fingerprint.wholeFile ? kSessionHashedWhole : kSessionHashedEdges}};
}

OrderedJson VolumeJson(const VolumeSpectrumOptions& options) {
    if (options.windowS) {
        Finite(options.windowS->first, "the volume window start");
        Finite(options.windowS->second, "the volume window end");
    }
    return {{"windowS", PairOrNull(options.windowS)},
            {"inlines", PairOrNull(options.inlines)},
            {"crosslines", PairOrNull(options.crosslines)},
            {"inlineByte", options.inlineByte},
            {"crosslineByte", options.crosslineByte},
            {"every", options.every},
            {"nfft", options.nfft ? OrderedJson(*options.nfft) : OrderedJson(nullptr)},
            {"threads", options.threads},
            {"byteOrder", kSessionByteOrderWords[static_cast<int>(options.byteOrder)]}};
}

OrderedJson SeismicJson(const SessionSeismicInput& seismic, const std::string& sessionPath) {
    return {{"kind", seismic.volume ? kSessionSeismicVolume : kSessionSeismicText},
            {"file", FileJson(seismic.file, sessionPath)},
            {"volume", seismic.volume ? VolumeJson(*seismic.volume) : OrderedJson(nullptr)}};
}

OrderedJson LogOptionsJson(const WellLogOptions& options) {
    const WellCurveChoice& curves = options.curves;
    return {
        {"windowS", OrderedJson::array({Finite(options.windowS.first, "the well window start"),
                                        Finite(options.windowS.second, "the well window end")})},
        {"sampleIntervalS", Finite(options.sampleInterval, "the well sample interval")},
        {"nfft", options.nfft ? OrderedJson(*options.nfft) : OrderedJson(nullptr)},
        {"impedanceCurve",
         curves.impedanceCurve ? OrderedJson(*curves.impedanceCurve) : OrderedJson(nullptr)},
        {"densityCurve", curves.densityCurve},
        {"sonicCurve", curves.sonicCurve}};
}

OrderedJson WellJson(const SessionWellInput& well, const std::string& sessionPath) {
    if (well.text) {
        return {{"kind", kSessionWellText},
                {"file", FileJson(*well.text, sessionPath)},
                {"wells", nullptr},
                {"options", nullptr}};
    }
    OrderedJson wells = OrderedJson::array();
    for (const SessionWell& w : well.wells) {
        wells.push_back({{"las", FileJson(w.las, sessionPath)},
                         {"timeDepth", FileJson(w.timeDepth, sessionPath)},
                         {"volumeTrace", PairOrNull(w.volumeTrace)}});
    }
    return {{"kind", kSessionWellLogs},
            {"file", nullptr},
            {"wells", std::move(wells)},
            {"options", LogOptionsJson(well.logOptions)}};
}

OrderedJson DesignJson(const DesignSessionRecord& record) {
    return {
        {"mode", kSessionModeWords[static_cast<int>(record.mode)]},
        {"confirmedKaiserBeta", record.confirmedKaiserBeta},
        {"runBetaText", record.runBetaText},
        {"polarity", kSessionPolarityWords[static_cast<int>(record.polarity)]},
        {"amplitudeThreshold", Finite(record.amplitudeThreshold, "the amplitude threshold")},
        {"regressionLowLog10", Finite(record.regressionLowLog10, "the low regression limit")},
        {"regressionHighLog10", Finite(record.regressionHighLog10, "the high regression limit")},
        {"fitPointsSelectedByLimits", record.fitPointsSelectedByLimits},
        {"lengthStartS", Finite(record.lengthStart, "the operator length start")},
        {"lengthEndS", Finite(record.lengthEnd, "the operator length end")},
        {"samplesText", record.samplesText}};
}

OrderedJson DisplayJson(const SessionDisplay& display) {
    return {{"grid", display.grid},
            {"legend", display.legend},
            {"kaiserCurve", display.kaiserCurve},
            {"legendCorner", display.legendCorner}};
}

OrderedJson WindowJson(const std::optional<SessionWindowGeometry>& window) {
    if (!window) {
        return nullptr;
    }
    return {{"x", window->x},
            {"y", window->y},
            {"width", window->width},
            {"height", window->height},
            {"maximized", window->maximized}};
}

} // namespace

std::string SessionText(const DesignSessionRecord& record, const std::string& sessionPath) {
    OrderedJson top;
    top["format"] = kSessionFormatName;
    top["version"] = kSessionFormatVersion;
    top["decimalSeparator"] = std::string(1, record.numbers.decimal);
    top["thousandsSeparator"] = std::string(1, record.numbers.thousands);
    top["seismic"] =
        record.seismic ? SeismicJson(*record.seismic, sessionPath) : OrderedJson(nullptr);
    top["well"] = record.well ? WellJson(*record.well, sessionPath) : OrderedJson(nullptr);
    top["design"] = DesignJson(record);
    top["display"] = DisplayJson(record.display);
    top["window"] = WindowJson(record.window);
    // Strings the user typed (Beta text, paths) may hold bytes that are not
    // UTF-8: they are written as U+FFFD rather than refused.
    return top.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

void WriteSessionFile(const DesignSessionRecord& record, const std::string& sessionPath) {
    WriteFileAtomically(sessionPath, SessionText(record, sessionPath));
}

} // namespace nivra
