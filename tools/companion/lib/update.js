'use strict';
const { setTimeout: sleep } = require('node:timers/promises');
const { readJson, writeJson, isObject } = require('./files');
const paths = require('./paths');
const { name: PACKAGE, version: PACKAGE_VERSION } = require('../package.json');

// What an install leaves behind decides the current version from then on, so a check after an
// install reports no update however the versions were switched before.
function installedVersion() {
    const read = readJson(paths.installedVersion());
    const version = isObject(read.value) ? read.value.version : undefined;
    return typeof version === 'string' && version !== '' ? version : undefined;
}

function versions(switches) {
    const current = installedVersion() ?? switches.currentVersion ?? PACKAGE_VERSION;
    return { current, latest: switches.latestVersion ?? current };
}

function check({ switches, out }) {
    const { current, latest } = versions(switches);
    const answer = { current, latest, update_available: current !== latest };
    writeJson(paths.updateAvailable(), answer);
    out(JSON.stringify(answer));
}

const installSteps = (version) => [
    [0, 'Preparing…'],
    [12.5, `Resolving ${PACKAGE}@${version}…`],
    [30, 'Downloading package…'],
    [42, 'Extracting…'],
    [57.5, 'Linking…'],
    [75, 'Updating launch agents…'],
    [90, 'Verifying…'],
    [100, `Installed v${version}`],
];

async function install({ switches, out }) {
    const { latest } = versions(switches);
    const steps = installSteps(latest);
    for (const [index, [percent, message]] of steps.entries()) {
        if (index > 0) {
            await sleep(switches.installStepMs);
        }
        writeJson(paths.updateProgress(), { percent, message });
    }
    writeJson(paths.installedVersion(), { version: latest });
    // The menu reads this file, not the check's output; leave it saying the update is done.
    writeJson(paths.updateAvailable(), { current: latest, latest, update_available: false });
    out(`Installed ${PACKAGE}@${latest}.`);
}

module.exports = { check, install };
