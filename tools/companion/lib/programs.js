'use strict';
const fs = require('node:fs');
const path = require('node:path');

// The absolute path of an executable file called name in an absolute folder of PATH, or
// undefined. Schedulers start programs with a bare environment, so the agents name them in full.
function findOnPath(name) {
    for (const dir of (process.env.PATH ?? '').split(':')) {
        if (!path.isAbsolute(dir)) {
            continue;
        }
        const candidate = path.join(dir, name);
        try {
            fs.accessSync(candidate, fs.constants.X_OK);
            if (fs.statSync(candidate).isFile()) {
                return candidate;
            }
        } catch {
            // not here; keep looking
        }
    }
    return undefined;
}

module.exports = { findOnPath };
