'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { makeHome, run, start, file, readJson, exists } = require('./helpers');
const { version: PACKAGE_VERSION } = require('../package.json');

const UPDATE_FILE = '.orlune/update-available.json';
const PROGRESS_FILE = '.orlune/update-progress.json';
const CHECK = ['update', 'check', '--json'];
const INSTALL = ['update', 'install', '--progress'];

const versions = (current, latest) => ({
    ORLUNE_COMPANION_CURRENT_VERSION: current,
    ORLUNE_COMPANION_LATEST_VERSION: latest,
});
const answer = (current, latest, available) => ({ current, latest, update_available: available });

test('update check prints the versions and leaves the same object in the file', async (t) => {
    const cases = [
        {
            name: 'no switches',
            switches: {},
            expected: answer(PACKAGE_VERSION, PACKAGE_VERSION, false),
        },
        {
            name: 'newer version published',
            switches: versions('1.4.2', '1.5.0'),
            expected: answer('1.4.2', '1.5.0', true),
        },
        {
            name: 'same versions',
            switches: versions('1.5.0', '1.5.0'),
            expected: answer('1.5.0', '1.5.0', false),
        },
        {
            name: 'only latest given',
            switches: { ORLUNE_COMPANION_LATEST_VERSION: '9.0.0' },
            expected: answer(PACKAGE_VERSION, '9.0.0', true),
        },
    ];
    for (const { name, switches, expected } of cases) {
        await t.test(name, (t) => {
            const home = makeHome(t);
            const result = run(home, CHECK, switches);
            assert.equal(result.status, 0, result.stderr);
            assert.deepEqual(JSON.parse(result.stdout), expected);
            assert.deepEqual(readJson(home, UPDATE_FILE), expected);
        });
    }
});

test('update install reports rising progress, then a check finds nothing newer', async (t) => {
    const home = makeHome(t);
    const switches = versions('1.4.2', '1.5.0');
    assert.equal(run(home, CHECK, switches).status, 0);

    const seen = [];
    const poll = setInterval(() => {
        let text;
        try {
            text = fs.readFileSync(file(home, PROGRESS_FILE), 'utf8');
        } catch {
            return;
        }
        // Whole-file replacement: every read is a complete object.
        const progress = JSON.parse(text);
        if (seen.length === 0 || seen.at(-1).percent !== progress.percent) {
            seen.push(progress);
        }
    }, 5);
    const result = await start(home, INSTALL,
        { ...switches, ORLUNE_COMPANION_INSTALL_STEP_MS: '60' });
    clearInterval(poll);

    assert.equal(result.status, 0, result.stderr);
    const trace = JSON.stringify(seen);
    assert.ok(seen.length >= 2, `saw ${trace}`);
    for (const [i, progress] of seen.entries()) {
        assert.equal(typeof progress.percent, 'number');
        assert.equal(typeof progress.message, 'string');
        assert.ok(i === 0 || progress.percent > seen[i - 1].percent, `not rising: ${trace}`);
    }
    assert.equal(readJson(home, PROGRESS_FILE).percent, 100);
    assert.deepEqual(readJson(home, UPDATE_FILE), answer('1.5.0', '1.5.0', false));

    const check = run(home, CHECK, switches);
    assert.deepEqual(JSON.parse(check.stdout), answer('1.5.0', '1.5.0', false));
});

test('a failed install changes no version', (t) => {
    const home = makeHome(t);
    const switches = versions('1.4.2', '1.5.0');
    const result = run(home, INSTALL,
        { ...switches, ORLUNE_COMPANION_FAIL_COMMAND: 'update install' });
    assert.equal(result.status, 1);
    assert.equal(exists(home, PROGRESS_FILE), false);
    const check = run(home, CHECK, switches);
    assert.equal(JSON.parse(check.stdout).update_available, true);
});
