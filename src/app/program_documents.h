#pragma once

// BaiduReply and BailuReply: created empty at start, destroyed by the
// shutdown step, which runs exactly once however the program ends: when the
// owner goes out of scope, when Shutdown is called, or from std::exit or
// std::quick_exit while the owner still lives.

#include <functional>
#include <memory>

#include "services/service_table.h"

namespace tamlo {

class ProgramDocuments {
public:
    using DocumentFactory = std::function<std::unique_ptr<JsonDocument>()>;

    // Creates BaiduReply, then BailuReply, then registers the shutdown step.
    ProgramDocuments();
    explicit ProgramDocuments(const DocumentFactory& makeDocument);
    ~ProgramDocuments();
    ProgramDocuments(const ProgramDocuments&) = delete;
    ProgramDocuments& operator=(const ProgramDocuments&) = delete;

    JsonDocument& BaiduReply() { return *baiduReply_; }
    JsonDocument& BailuReply() { return *bailuReply_; }
    ServiceReplies Replies() { return ServiceReplies{*baiduReply_, *bailuReply_}; }

    // Destroys and releases BaiduReply, then BailuReply; later calls do nothing.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

private:
    std::unique_ptr<JsonDocument> baiduReply_;
    std::unique_ptr<JsonDocument> bailuReply_;
    bool shutDown_ = false;
};

}  // namespace tamlo
