/* A stand-in libcurl.so.4 that has every function the program binds except
 * curl_url, which an exchange calls right after curl_global_init. Nothing
 * here does any work: the program must stop at the missing function before
 * it could use any of the others. */
#include <curl/curl.h>

#include <stddef.h>

/* Global initialisation reports success, so the program continues past it. Every other entry
   answers with a failure code, NULL or nothing. */
CURLcode curl_global_init(long flags) { (void)flags; return CURLE_OK; }
/* The _mem variant reports failure instead of success. */
CURLcode curl_global_init_mem(long flags, curl_malloc_callback m, curl_free_callback f, curl_realloc_callback r,
                              curl_strdup_callback s, curl_calloc_callback c)
{
    (void)flags, (void)m, (void)f, (void)r, (void)s, (void)c;
    return CURLE_FAILED_INIT;
}
void curl_global_cleanup(void) {}
/* The handle constructors return NULL, so a caller that reached them would get no handle. */
CURL* curl_easy_init(void) { return NULL; }
CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) { (void)easy, (void)option; return CURLE_FAILED_INIT; }
CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) { (void)easy, (void)info; return CURLE_FAILED_INIT; }
void curl_easy_cleanup(CURL* easy) { (void)easy; }
CURLM* curl_multi_init(void) { return NULL; }
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) { (void)multi, (void)easy; return CURLM_INTERNAL_ERROR; }
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) { (void)multi, (void)easy; return CURLM_INTERNAL_ERROR; }
CURLMcode curl_multi_perform(CURLM* multi, int* running) { (void)multi, (void)running; return CURLM_INTERNAL_ERROR; }
CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd* extra, unsigned int count, int timeout, int* ready)
{
    (void)multi, (void)extra, (void)count, (void)timeout, (void)ready;
    return CURLM_INTERNAL_ERROR;
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) { (void)multi, (void)queued; return NULL; }
/* Cleanup of a multi handle is the one multi call that reports CURLM_OK. */
CURLMcode curl_multi_cleanup(CURLM* multi) { (void)multi; return CURLM_OK; }
CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags)
{
    (void)url, (void)part, (void)content, (void)flags;
    /* Setting or reading a URL part reports out of memory. */
    return CURLUE_OUT_OF_MEMORY;
}
CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags)
{
    (void)url, (void)part, (void)content, (void)flags;
    return CURLUE_OUT_OF_MEMORY;
}
void curl_url_cleanup(CURLU* url) { (void)url; }
/* libcurl's slist append returns NULL when it fails, so any header list built through this library
   would report failure. */
struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) { (void)list, (void)text; return NULL; }
void curl_slist_free_all(struct curl_slist* list) { (void)list; }
void curl_free(void* pointer) { (void)pointer; }
/* -1 is the value curl_getdate returns for text it cannot read as a date. */
time_t curl_getdate(const char* text, const time_t* unused) { (void)text, (void)unused; return -1; }
