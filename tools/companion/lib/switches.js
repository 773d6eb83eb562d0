'use strict';
const { UsageError } = require('./errors');
const { SOURCES, sourceByName } = require('./sources');

const PREFIX = 'ORLUNE_COMPANION_';

function text(name) {
    const value = process.env[PREFIX + name];
    return value === undefined || value.trim() === '' ? undefined : value.trim();
}

function integer(name, fallback, min, max) {
    const value = text(name);
    if (value === undefined) {
        return fallback;
    }
    if (!/^\d+$/.test(value) || Number(value) < min || Number(value) > max) {
        throw new UsageError(
            `orlune-mcp: ${PREFIX}${name} must be a whole number from ${min} to ${max}`);
    }
    return Number(value);
}

function list(name, parse) {
    const value = text(name);
    if (value === undefined) {
        return [];
    }
    return value.split(',').map((item) => item.trim()).filter(Boolean).map(parse);
}

function commandName(switchName, known) {
    return (item) => {
        const name = item.split(/\s+/).join(' ');
        if (!known.includes(name)) {
            throw new UsageError(
                `orlune-mcp: ${PREFIX}${switchName} names an unknown command "${item}"`);
        }
        return name;
    };
}

function sourceKey(item) {
    const source = sourceByName(item);
    if (!source) {
        const names = SOURCES.map((s) => s.key).join(', ');
        throw new UsageError(`orlune-mcp: ${PREFIX}FAIL_SOURCES names an unknown source ` +
            `"${item}" (known: ${names})`);
    }
    return source.key;
}

// Reads every switch at once, so a misspelt value stops the command before it changes anything.
// commandNames: how the switches name commands, the command line's words without options.
function readSwitches(commandNames) {
    const failStream = text('FAIL_STREAM') ?? 'stderr';
    if (failStream !== 'stderr' && failStream !== 'stdout') {
        throw new UsageError(`orlune-mcp: ${PREFIX}FAIL_STREAM must be stderr or stdout`);
    }
    const platform = text('PLATFORM') ?? (process.platform === 'darwin' ? 'macos' : 'linux');
    if (platform !== 'macos' && platform !== 'linux') {
        throw new UsageError(`orlune-mcp: ${PREFIX}PLATFORM must be macos or linux`);
    }
    const failCommands = list('FAIL_COMMAND', commandName('FAIL_COMMAND', commandNames));
    const delayCommands = list('DELAY_COMMAND', commandName('DELAY_COMMAND', commandNames));
    const skipCommands = list('SKIP_COMMAND', commandName('SKIP_COMMAND', commandNames));
    return {
        platform,
        currentVersion: text('CURRENT_VERSION'),
        latestVersion: text('LATEST_VERSION'),
        installStepMs: integer('INSTALL_STEP_MS', 400, 0, 600000),
        delayMs: integer('DELAY_MS', 0, 0, 3600000),
        failStatus: integer('FAIL_STATUS', 1, 1, 255),
        failOutput: process.env[`${PREFIX}FAIL_OUTPUT`] || undefined,
        failStream,
        failSources: new Set(list('FAIL_SOURCES', sourceKey)),
        fails: (command) => failCommands.includes(command),
        skips: (command) => skipCommands.includes(command),
        delays: (command) => delayCommands.length === 0 || delayCommands.includes(command),
    };
}

module.exports = { readSwitches };
