/*
 * Gives the browser build's page storage through JavaScript bridges to window.localStorage. Keys
 * and values pass as UTF-8, and the bridges' null or 0/1 results become std::optional and bool.
 * The heartbeat that holdRun writes under "nibnib-run-<run>" is what runEnded looks at. A run
 * counts as ended when its key is missing, more than 20 s old, or unreadable.
 */
#include "core/records/pagestorage.h"

#include <cstdlib>
#include <emscripten.h>
#include <emscripten/em_js.h>

// clang-format off
// The value under the key as UTF-8 (malloc'd, for the caller to free), or null.
EM_JS(char*, nibnib_storage_read, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null)
            return 0;
        // The +1 leaves room for the terminating NUL that stringToUTF8 writes.
        var size = lengthBytesUTF8(value) + 1;
        var out = _malloc(size);
        stringToUTF8(value, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, nibnib_storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

// A heartbeat every 5 s under "nibnib-run-<run>", taken away as the page goes.
EM_JS(void, nibnib_storage_hold_run, (const char* run), {
    var key = "nibnib-run-" + UTF8ToString(run);
    var beat = function() {
        try { window.localStorage.setItem(key, String(Date.now())); } catch (e) {}
    };
    beat();
    setInterval(beat, 5000);
    window.addEventListener("pagehide", function() {
        // Taking the key away as the page goes lets another page see the run ended at once, not
        // after 20 s.
        try { window.localStorage.removeItem(key); } catch (e) {}
    });
});

EM_JS(int, nibnib_storage_run_ended, (const char* run), {
    try {
        var beat = window.localStorage.getItem("nibnib-run-" + UTF8ToString(run));
        // With a beat every 5 s, 20 s is about four missed beats, so one late timer does not end a
        // run.
        return beat === null || Date.now() - Number(beat) > 20000 ? 1 : 0;
    } catch (e) {
        return 1;
    }
});
// clang-format on

namespace nibnib::pagestorage {

std::optional<QByteArray> read(const QString& key)
{
    char* value = nibnib_storage_read(key.toUtf8().constData());
    if (!value)
        return std::nullopt;
    // The bytes are copied up to the first NUL, so the malloc'd buffer may be freed right after.
    QByteArray bytes(value);
    std::free(value);
    return bytes;
}

bool write(const QString& key, const QByteArray& value)
{
    return nibnib_storage_write(key.toUtf8().constData(), value.constData()) != 0;
}

void holdRun(const QString& run)
{
    nibnib_storage_hold_run(run.toUtf8().constData());
}

bool runEnded(const QString& run)
{
    return nibnib_storage_run_ended(run.toUtf8().constData()) != 0;
}

} // namespace nibnib::pagestorage
