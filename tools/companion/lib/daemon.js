'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { CommandError } = require('./errors');
const { agentsFor } = require('./agents');
const { writeWhole, writeJson } = require('./files');
const imessage = require('./imessage');
const paths = require('./paths');
const { loadConfig, defaultConfig, enabledSources } = require('./syncConfig');

const shellQuote = (text) => `'${text.replace(/'/g, `'\\''`)}'`;

function intervalNote(loaded) {
    return loaded.replacedInterval === undefined
        ? ''
        : ` (${loaded.replacedInterval}h is not offered; using ${loaded.config.interval_hours}h)`;
}

function install({ switches, out, err }) {
    // The runner is started by the scheduler with a bare environment, so it names node and this
    // script by absolute path instead of relying on PATH.
    const script = fs.realpathSync(path.join(__dirname, '..', 'bin', 'orlune-mcp.js'));
    writeWhole(paths.runnerScript(), [
        '#!/bin/bash',
        '# Installed by orlune-mcp daemon install; orlune-sync runs it for each background sync.',
        `exec ${shellQuote(process.execPath)} ${shellQuote(script)} daemon run`,
        '',
    ].join('\n'), { mode: 0o755 });

    const loaded = loadConfig();
    if (loaded.problem) {
        err(`orlune-mcp: ignoring ${paths.syncConfig()}: ${loaded.problem}; scheduling every ` +
            `${defaultConfig().interval_hours}h`);
    }
    const config = loaded.config ?? defaultConfig();
    const note = agentsFor(switches.platform).installSync(config);
    const every = `every ${config.interval_hours}h${intervalNote(loaded)}`;
    out(`Background sync installed: ${every}.${note}`);
}

function apply({ switches, out }) {
    const agents = agentsFor(switches.platform);
    const loaded = loadConfig();
    if (loaded.problem) {
        throw new CommandError(`orlune-mcp daemon apply: ${paths.syncConfig()} is not a valid ` +
            `sync configuration: ${loaded.problem}`);
    }
    const { config } = loaded;
    writeJson(paths.appliedConfig(), { ...config, applied_at: new Date().toISOString() });
    const installed = agents.syncInstalled();
    const note = installed ? agents.installSync(config) : '';
    const sources = enabledSources(config).map((s) => s.name).join(', ') || 'none';
    const schedule = installed
        ? `.${note}`
        : '; background sync is not installed, the schedule starts with daemon install.';
    const every = `every ${config.interval_hours}h${intervalNote(loaded)}`;
    out(`Applied: ${every}, sources: ${sources}${schedule}`);
}

function collect(source, switches) {
    if (switches.failSources.has(source.key)) {
        return { ok: false, message: `${source.name}: collection failed (simulated)` };
    }
    if (source.key === 'imessage' && !imessage.databaseReadable()) {
        return { ok: false, message: imessage.unreadableMessage() };
    }
    return { ok: true, message: 'Synced.' };
}

// One background run over the enabled sources; returns the number of failed sources.
function backgroundRun({ switches, out, err }) {
    const loaded = loadConfig();
    if (loaded.problem) {
        err(`orlune-mcp: ignoring ${paths.syncConfig()}: ${loaded.problem}; ` +
            'syncing the default sources');
    }
    const config = loaded.config ?? defaultConfig();
    const exits = {};
    const results = {};
    let failed = 0;
    for (const source of enabledSources(config)) {
        const outcome = collect(source, switches);
        const finishedAt = new Date().toISOString();
        exits[`${source.key}_exit`] = outcome.ok ? 0 : 1;
        results[source.name] = {
            status: outcome.ok ? 'ok' : 'error',
            finished_at: finishedAt,
            message: outcome.message,
        };
        if (outcome.ok && source.key === 'imessage') {
            imessage.recordSync(finishedAt);
        }
        failed += outcome.ok ? 0 : 1;
        out(`${source.name}: ${outcome.ok ? 'ok' : outcome.message}`);
    }
    writeJson(paths.syncResults(), { sources: results });
    writeJson(paths.daemonStatus(), { finished_at: new Date().toISOString(), ...exits });
    return failed;
}

// The scheduler sees a failed source as a failed run; the app reads the details from the files.
function run(context) {
    return backgroundRun(context) === 0 ? 0 : 1;
}

// Starting a run succeeds even when sources fail: those failures are reported through the files.
function kick(context) {
    const failed = backgroundRun(context);
    context.out(`Background run finished${failed ? ` with ${failed} failed source(s)` : ''}.`);
}

module.exports = { install, apply, run, kick };
