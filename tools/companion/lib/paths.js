'use strict';
const path = require('node:path');
const { CommandError } = require('./errors');

// Only $HOME decides where files go: the tests and the demo point it at a scratch folder, and a
// fallback to the account's real home would let them write there.
function home() {
    const value = process.env.HOME;
    if (!value || !path.isAbsolute(value)) {
        throw new CommandError('orlune-mcp: HOME must be set to an absolute path');
    }
    return value;
}

const orluneFile = (name) => path.join(home(), '.orlune', name);
const supportFile = (name) =>
    path.join(home(), 'Library', 'Application Support', 'orlune-mcp', name);
// XDG_CONFIG_HOME counts only when absolute, as the base directory rules say.
function configHome() {
    const value = process.env.XDG_CONFIG_HOME;
    return value && path.isAbsolute(value) ? value : path.join(home(), '.config');
}
const userUnit = (name) => path.join(configHome(), 'systemd', 'user', name);
const launchAgent = (job) =>
    path.join(home(), 'Library', 'LaunchAgents', `com.tarnwicklab.orlune-mcp.${job}.plist`);

module.exports = {
    home,
    updateAvailable: () => orluneFile('update-available.json'),
    updateProgress: () => orluneFile('update-progress.json'),
    imessageState: () => orluneFile('imessage-state.json'),
    daemonStatus: () => orluneFile('daemon-status.json'),
    syncResults: () => orluneFile('sync-results.json'),
    syncConfig: () => orluneFile('sync-config.json'),
    installedVersion: () => supportFile('installed-version.json'),
    appliedConfig: () => supportFile('applied-config.json'),
    runnerScript: () => supportFile('daemon-run.sh'),
    handlerApp: () => supportFile('orlune-mcp-handler.app'),
    syncAgent: () => launchAgent('sync'),
    menuAgent: () => launchAgent('menu'),
    autostartEntry: () => path.join(configHome(), 'autostart', 'orlune.desktop'),
    syncService: () => userUnit('orlune-sync.service'),
    syncTimer: () => userUnit('orlune-sync.timer'),
    syncTimerWants: () => userUnit(path.join('timers.target.wants', 'orlune-sync.timer')),
    chatDb: () => path.join(home(), 'Library', 'Messages', 'chat.db'),
    token: () => path.join(home(), '.config', 'orlune-mcp', 'token'),
};
