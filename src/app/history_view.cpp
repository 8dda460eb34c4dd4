/*
 * Builds the history dialog's rows and problem line from a HistoryStore. Reload reads the store
 * for a filter and turns each entry's time and service key into display text. The problem line
 * shows a listing failure when there is one, and otherwise the problem that kept the latest
 * shortening out of the file. Clear empties the store, reloads, and then lets a clearing failure
 * override the line.
 */
#include "app/history_view.h"

#include "app/history_recording.h"
#include "app/local_time.h"
#include "services/service_table.h"
#include "text/user_texts.h"

namespace tamlo {

std::string ServiceDisplayName(std::string_view key)
{
    const ServiceEntry* entry = ServiceWithKey(std::string(key));
    // A key that no service has is shown as it stands.
    return entry != nullptr ? std::string(entry->displayName) : std::string(key);
}

std::vector<std::vector<std::string>> TypicalColumnTexts()
{
    std::vector<std::string> services;
    services.reserve(Services.size());
    for (const ServiceEntry& service : Services) {
        services.emplace_back(service.displayName);
    }
    // One list of samples per column: a full time, every service's name, and a typical short
    // address.
    return {{"2000-12-28 20:28:28"}, services, {"http://tamlo.cn/abcdef"}};
}

HistoryView::HistoryView(const HistoryStore& store, const std::optional<HistoryProblem>& recordingProblem)
    : store_(store)
{
    if (recordingProblem) {
        recordingProblemText_ =
            std::string(Utf8Text(UserText::HistoryNotRecorded)) + DescribeHistoryProblem(*recordingProblem);
    }
    // Until the first Reload, the problem line is only the recording problem.
    problemText_ = recordingProblemText_;
}

void HistoryView::Reload(std::string_view filter)
{
    const HistoryListing listing = store_.List(filter);
    rows_.clear();
    rows_.reserve(listing.entries.size());
    for (const HistoryEntry& entry : listing.entries) {
        rows_.push_back(
            {FormatLocalTime(entry.madeAtMs), ServiceDisplayName(entry.service), entry.shortUrl, entry.longUrl});
    }
    historyEmpty_ = listing.historyEmpty;
    problemText_ = listing.problem ? DescribeHistoryProblem(*listing.problem) : recordingProblemText_;
}

void HistoryView::Clear(std::string_view filter)
{
    const std::optional<HistoryProblem> problem = store_.Clear();
    Reload(filter);
    // Set after Reload, because Reload would otherwise overwrite it.
    if (problem) {
        problemText_ = DescribeHistoryProblem(*problem);
    }
}

}  // namespace tamlo
