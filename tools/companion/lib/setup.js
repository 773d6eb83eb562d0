'use strict';
const path = require('node:path');
const { agentsFor } = require('./agents');
const { CommandError } = require('./errors');
const { writeWhole, writeJson } = require('./files');
const paths = require('./paths');
const { plist } = require('./plist');

function menuInstall({ switches, out }) {
    agentsFor(switches.platform).installMenu();
    out('Menu bar will open at login.');
}

function installHandler({ out }) {
    const app = paths.handlerApp();
    writeWhole(path.join(app, 'Contents', 'Info.plist'), plist({
        CFBundleIdentifier: 'com.tarnwicklab.orlune-mcp.handler',
        CFBundleName: 'orlune-mcp-handler',
        CFBundlePackageType: 'APPL',
        LSBackgroundOnly: true,
        CFBundleURLTypes: [
            { CFBundleURLName: 'Orlune MCP key', CFBundleURLSchemes: ['orlune-mcp'] },
        ],
    }));
    out(`Link handler installed at ${app}.`);
}

// The key is a secret: only its owner may read the file, and it never appears in any output.
function provision({ argument, out }) {
    const key = argument.trim();
    if (key === '') {
        throw new CommandError('orlune-mcp provision: the key is empty');
    }
    writeJson(paths.token(), { key }, { mode: 0o600, dirMode: 0o700 });
    out(`MCP key saved to ${paths.token()}.`);
}

module.exports = { menuInstall, installHandler, provision };
