/*
 * The calls into the page suspend the program until its asynchronous work is done, so the caller
 * goes on with the storage ready; a clean folder costs no wait.
 */
#include "faces/web/web_storage.h"

#include <emscripten.h>

namespace ostrel {
namespace {

EM_ASYNC_JS(int, open_storage, (const char* dir),
            { return (await Module.ostrel.openStorage(UTF8ToString(dir))) ? 1 : 0; });
EM_JS(int, storage_dirty, (), { return Module.ostrel.storage.dirty() ? 1 : 0; });
EM_ASYNC_JS(void, flush_storage, (), { await Module.ostrel.flushStorage(); });

}  // namespace

bool OpenPageStorage(const char* dir) { return open_storage(dir) != 0; }

void FlushPageStorage() {
  if (storage_dirty()) flush_storage();
}

}  // namespace ostrel
