#include "faces/web/web_storage.h"

#include <emscripten.h>

namespace ostrel {
namespace {

EM_ASYNC_JS(int, open_storage, (const char* dir_name), {
  var dir = UTF8ToString(dir_name);
  FS.mkdir(dir);
  var sync = function(populate) {
    return new Promise(function(resolve) { FS.syncfs(populate, function(err) { resolve(err); }); });
  };
  var failed = false;
  try {
    FS.mount(IDBFS, {}, dir);
    if (await sync(true)) failed = true;
  } catch (e) {
    failed = true;
  }
  var page = Module.ostrel;
  page.flushStorage = async function() {
    page.storageDirty = false;
    if (failed) return;
    var err = await sync(false);
    if (err) page.storageFailed(String(err));
  };
  var inside = function(path) { return typeof path === 'string' && path.indexOf(dir + '/') === 0; };
  ['rename', 'unlink', 'rmdir', 'mkdir', 'symlink'].forEach(function(name) {
    var original = FS[name];
    FS[name] = function(a, b) {
      var result = original.apply(FS, arguments);
      if (inside(a) || inside(b)) page.storageDirty = true;
      return result;
    };
  });
  var close = FS.close;
  FS.close = function(stream) {
    if (stream && (stream.flags & 3) !== 0 && inside(stream.path)) page.storageDirty = true;
    return close.apply(FS, arguments);
  };
  if (failed) page.storageFailed(null);
  return failed ? 0 : 1;
});
EM_JS(int, storage_dirty, (), { return Module.ostrel.storageDirty ? 1 : 0; });
EM_ASYNC_JS(void, flush_storage, (), { await Module.ostrel.flushStorage(); });

}  // namespace

bool OpenPageStorage(const char* dir) { return open_storage(dir) != 0; }

void FlushPageStorage() {
  if (storage_dirty()) flush_storage();
}

}  // namespace ostrel
