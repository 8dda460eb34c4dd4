/*
 * Puts short addresses into the history as they are produced and reports history failures on
 * standard error, once per distinct message. RecordingRoutine wraps a shortening routine so that
 * each short address it returns is recorded before being handed back, and the outcome is noted in
 * the shared HistoryProblemLines. RecordingRoutines does the same for each built-in service, using
 * that service's key.
 */
#include "app/history_recording.h"

#include <cstdio>
#include <utility>

#include "services/service_routines.h"
#include "services/short_address.h"
#include "text/code_page.h"

namespace tamlo {

std::optional<HistoryProblem> RecordShortening(const HistoryStore& store, const char* serviceKey, const Text& longUrl,
                                               const Text& result)
{
    // Anything that is not a short address is skipped and reported as no problem.
    if (!IsShortAddress(result)) {
        return std::nullopt;
    }
    return store.Record(HistoryEntry{NowMilliseconds(), serviceKey, GbkToUtf8(longUrl), GbkToUtf8(result)});
}

std::optional<std::string> HistoryProblemLines::LineFor(const HistoryProblem& problem)
{
    std::string line = "tamlo_shorturl: 未记入历史：" + DescribeHistoryProblem(problem);
    // insert returns false for a line already in said_, so a repeated line yields nothing.
    if (!said_.insert(line).second) {
        return std::nullopt;
    }
    return line;
}

ServiceRoutine RecordingRoutine(ServiceRoutine routine, std::string serviceKey, const HistoryStore& store,
                                HistoryProblemLines& lines)
{
    // The lambda keeps references to store and lines, so both must outlive the returned routine.
    return [inner = std::move(routine), key = std::move(serviceKey), &store, &lines](const Text& longUrl) {
        Text result = inner(longUrl);
        if (!IsShortAddress(result)) {
            return result;
        }
        const std::optional<HistoryProblem> problem = RecordShortening(store, key.c_str(), longUrl, result);
        // Noted before printing, successes included, so LastRecordingProblem always reflects only
        // the latest short address.
        lines.NoteRecording(problem);
        if (problem) {
            if (const std::optional<std::string> line = lines.LineFor(*problem)) {
                std::fprintf(stderr, "%s\n", line->c_str());
            }
        }
        return result;
    };
}

std::array<ServiceRoutine, ServiceCount> RecordingRoutines(std::array<ServiceRoutine, ServiceCount> routines,
                                                           const HistoryStore& store, HistoryProblemLines& lines)
{
    std::array<ServiceRoutine, ServiceCount> recording;
    for (std::size_t page = 0; page < routines.size(); ++page) {
        recording.at(page) = RecordingRoutine(std::move(routines.at(page)), Services.at(page).key, store, lines);
    }
    return recording;
}

}  // namespace tamlo
