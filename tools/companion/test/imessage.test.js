'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { ISO_MS_Z, makeHome, run, readJson, exists, createChatDb } = require('./helpers');

test('with a readable Messages database an iMessage sync records when it ran', (t) => {
    const home = makeHome(t);
    createChatDb(home);
    const before = Date.now();
    const result = run(home, ['imessage', 'sync']);
    assert.equal(result.status, 0, result.stderr);
    assert.notEqual(result.stdout.trim(), '');
    const state = readJson(home, '.orlune/imessage-state.json');
    assert.deepEqual(Object.keys(state), ['last_sync_at']);
    assert.match(state.last_sync_at, ISO_MS_Z);
    const at = Date.parse(state.last_sync_at);
    assert.ok(at >= before && at <= Date.now());
});

test('without a Messages database an iMessage sync fails and records nothing', (t) => {
    const home = makeHome(t);
    const result = run(home, ['imessage', 'sync']);
    assert.equal(result.status, 1);
    assert.match(result.stderr, /unable to open database/);
    assert.equal(exists(home, '.orlune/imessage-state.json'), false);
});
