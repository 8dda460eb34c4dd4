/*
 * Owns the two reply documents and makes their destruction happen once, whether the owner is
 * destroyed, Shutdown is called, or the process ends through exit or quick_exit. The most recently
 * constructed owner is kept in g_live, and one handler, registered for both exit paths, shuts it
 * down.
 */
#include "app/program_documents.h"

#include <cstdlib>

#include "json/json_document.h"

namespace tamlo {

namespace {

// The documents whose shutdown std::exit and std::quick_exit (the
// out-of-memory end) must still run: both skip the destructors of main's
// locals.
ProgramDocuments* g_live = nullptr;

void ShutdownAtExit()
{
    if (g_live != nullptr) {
        g_live->Shutdown();
    }
}

void RegisterAtExitOnce()
{
    // The static initializer runs only once, so later owners do not register the handler again.
    static const bool registered = [] {
        return std::atexit(&ShutdownAtExit) == 0 && std::at_quick_exit(&ShutdownAtExit) == 0;
    }();
    (void)registered;
}

}  // namespace

ProgramDocuments::ProgramDocuments() : ProgramDocuments([] { return std::make_unique<JsonDocument>(); }) {}

ProgramDocuments::ProgramDocuments(const DocumentFactory& makeDocument)
    : baiduReply_(makeDocument()), bailuReply_(makeDocument())
{
    g_live = this;
    RegisterAtExitOnce();
}

ProgramDocuments::~ProgramDocuments()
{
    Shutdown();
    // Cleared only while this object is still the live owner, so a newer owner stays reachable by
    // the handler.
    if (g_live == this) {
        g_live = nullptr;
    }
}

void ProgramDocuments::Shutdown()
{
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    // Baidu first, then Bailu; a document already null is skipped.
    for (std::unique_ptr<JsonDocument>* document : {&baiduReply_, &bailuReply_}) {
        if (*document) {
            (*document)->Destroy();
            document->reset();
        }
    }
}

}  // namespace tamlo
