#pragma once
// The configuration keys of the command line and what they stand for, in the order
// of setup.ini: "domain", then each kind's "<kind>.qq", "<kind>.password" and
// "<kind>.folder" under the kind's name (ModuleKind: "windows", "android",
// "server") for the ten texts of rg_PeiZhiXinXiLei, then the optional transfer
// settings of "全局" ("jobs", "retries", "ca-file", "verify-certificates",
// "proxy", "backup-folder", "kept-backups").
#include "updater/rg_PeiZhiXinXiLei.h"

#include <string_view>

namespace rg_quelt_app::cli {

struct ConfigKey {
    std::u16string_view name;
    CWString rg_PeiZhiXinXiLei::*field; // null for a setting of "全局" of its own
    const char16_t* globalKey;          // that setting's key in setup.ini
    bool secret;                        // shown masked by "config show"
    // What "config set" takes for a setting besides the empty text (which leaves the
    // default): a whole number from low to high; any text when low > high.
    int low = 1;
    int high = 0;
};

// Every key in file order.
const ConfigKey* configKeys(std::size_t& count);

// Null for a name that is not a key.
const ConfigKey* findConfigKey(std::u16string_view name);

// The key's value as the file holds it (`config` is the file's ten texts).
CWString storedValue(const ConfigKey& key, const rg_PeiZhiXinXiLei& config, const CWString& file);

// Why `value` cannot be set for the key; empty when it can.
CWString refusalOf(const ConfigKey& key, const CWString& value);

// Why setting the key to `value` cannot be allowed with the rest of the file: it
// would put the backup folder inside a module folder while backups are on. Empty
// when it can, and for every key that plays no part in it.
CWString backupPlaceRefusal(const ConfigKey& key, const CWString& value, const rg_PeiZhiXinXiLei& config,
                            const CWString& file);

// Writes `value` for the key into the file, keeping everything else of it.
bool saveValue(const ConfigKey& key, const CWString& value, rg_PeiZhiXinXiLei& config, const CWString& file);

// How "config show" prints a value: a secret that is set shows as a fixed row of
// stars, so neither the password nor its length is given away; so does the
// password inside a URL ("http://user:password@host:port").
CWString shownValue(const ConfigKey& key, const CWString& value);

// A URL with the password of its user part (if any) replaced by that row of stars.
CWString withoutUrlPassword(const CWString& url);

} // namespace rg_quelt_app::cli
