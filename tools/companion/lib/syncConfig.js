'use strict';
const { readJson, isObject } = require('./files');
const paths = require('./paths');
const { SOURCES } = require('./sources');

const INTERVAL_OPTIONS = [1, 2, 4, 8, 12, 24];
const DEFAULT_INTERVAL = 4;

function defaultConfig() {
    const sources = Object.fromEntries(SOURCES.map((s) => [s.key, s.key === 'imessage']));
    return { interval_hours: DEFAULT_INTERVAL, sources, auto_update: false };
}

// Same rules as the app's reader, but naming the first problem instead of quietly using the
// defaults, so "daemon apply" can say what is wrong with the file.
function validate(value) {
    if (!isObject(value)) {
        return { problem: 'the top level is not a JSON object' };
    }
    if (!Number.isInteger(value.interval_hours)) {
        return { problem: '"interval_hours" must be a whole number' };
    }
    if (!isObject(value.sources)) {
        return { problem: '"sources" must be an object' };
    }
    for (const { key } of SOURCES) {
        if (typeof value.sources[key] !== 'boolean') {
            return { problem: `"sources.${key}" must be true or false` };
        }
    }
    if (typeof value.auto_update !== 'boolean') {
        return { problem: '"auto_update" must be true or false' };
    }
    const sources = Object.fromEntries(SOURCES.map((s) => [s.key, value.sources[s.key]]));
    const config = {
        interval_hours: value.interval_hours,
        sources,
        auto_update: value.auto_update,
    };
    // The app shows an interval it does not offer as 4 hours; follow it so both agree.
    if (!INTERVAL_OPTIONS.includes(config.interval_hours)) {
        return {
            config: { ...config, interval_hours: DEFAULT_INTERVAL },
            replacedInterval: value.interval_hours,
        };
    }
    return { config };
}

// { config, replacedInterval? } for a usable or missing file, { problem } for an invalid one.
function loadConfig() {
    const read = readJson(paths.syncConfig());
    if (read.missing) {
        return { config: defaultConfig() };
    }
    if (read.error) {
        return { problem: read.error };
    }
    return validate(read.value);
}

const enabledSources = (config) => SOURCES.filter((s) => config.sources[s.key]);

module.exports = { defaultConfig, loadConfig, enabledSources };
