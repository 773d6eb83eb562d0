'use strict';
const fs = require('node:fs');
const { writeWhole } = require('../files');
const paths = require('../paths');
const { plist } = require('../plist');
const { findOnPath } = require('../programs');

const SYNC_LABEL = 'com.tarnwicklab.orlune-mcp.sync';

// launchd agents under ~/Library/LaunchAgents; launchd picks them up at the next login.
function installSync(config) {
    writeWhole(paths.syncAgent(), plist({
        Label: SYNC_LABEL,
        ProgramArguments: [findOnPath('orlune-sync') ?? 'orlune-sync'],
        StartInterval: config.interval_hours * 3600,
        RunAtLoad: false,
    }));
    return '';
}

function installMenu() {
    writeWhole(paths.menuAgent(), plist({
        Label: 'com.tarnwicklab.orlune-mcp.menu',
        ProgramArguments: ['/usr/bin/open', '-a', 'Orlune'],
        RunAtLoad: true,
    }));
}

const syncInstalled = () => fs.existsSync(paths.syncAgent());

module.exports = { installSync, installMenu, syncInstalled };
