'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { makeHome, run, exists, createChatDb } = require('./helpers');

const KEY = 'mcp_7Qx9LtV2';

test('a command line it does not know prints usage and exits 2', async (t) => {
    const cases = [
        [],
        ['bogus'],
        ['update', 'check'],
        ['update', 'check', '--json', 'extra'],
        ['daemon'],
        ['provision'],
        ['provision', KEY, 'extra'],
        ['provison', KEY],
    ];
    for (const args of cases) {
        await t.test(args.join(' ') || '(nothing)', (t) => {
            const home = makeHome(t);
            const result = run(home, args);
            assert.equal(result.status, 2);
            assert.equal(result.stdout, '');
            assert.match(result.stderr, /^usage: orlune-mcp/m);
            // A mistyped provision line must not echo the key.
            assert.ok(!result.stderr.includes(KEY));
        });
    }
});

test('without an absolute HOME nothing runs', async (t) => {
    for (const [name, home] of [['unset', undefined], ['relative', 'some/home']]) {
        await t.test(name, () => {
            const result = run(home, ['update', 'check', '--json']);
            assert.equal(result.status, 1);
            assert.equal(result.stdout, '');
            assert.match(result.stderr, /HOME/);
        });
    }
});

test('a bad switch value stops the command before it does anything', async (t) => {
    const cases = [
        ['ORLUNE_COMPANION_FAIL_STATUS', 'one'],
        ['ORLUNE_COMPANION_FAIL_STATUS', '0'],
        ['ORLUNE_COMPANION_FAIL_STATUS', '256'],
        ['ORLUNE_COMPANION_FAIL_STREAM', 'both'],
        ['ORLUNE_COMPANION_FAIL_COMMAND', 'imessage'],
        ['ORLUNE_COMPANION_DELAY_COMMAND', 'update chek'],
        ['ORLUNE_COMPANION_SKIP_COMMAND', 'daemon'],
        ['ORLUNE_COMPANION_FAIL_SOURCES', 'mail'],
        ['ORLUNE_COMPANION_DELAY_MS', '-5'],
        ['ORLUNE_COMPANION_INSTALL_STEP_MS', '1.5'],
        ['ORLUNE_COMPANION_PLATFORM', 'windows'],
    ];
    for (const [name, value] of cases) {
        await t.test(`${name}=${value}`, (t) => {
            const home = makeHome(t);
            const result = run(home, ['update', 'check', '--json'], { [name]: value });
            assert.equal(result.status, 2);
            assert.ok(result.stderr.includes(name), result.stderr);
            assert.equal(exists(home, '.orlune/update-available.json'), false);
        });
    }
});

test('a command switched to fail prints the given text and leaves no files', async (t) => {
    const cases = [
        {
            name: 'iMessage sync by default reads like an unreadable database',
            args: ['imessage', 'sync'],
            switches: { ORLUNE_COMPANION_FAIL_COMMAND: 'imessage sync' },
            status: 1,
            stderr: /unable to open database/,
            untouched: '.orlune/imessage-state.json',
        },
        {
            name: 'own text on stdout with its own status',
            args: ['imessage', 'sync'],
            switches: {
                ORLUNE_COMPANION_FAIL_COMMAND: 'daemon kick, imessage sync',
                ORLUNE_COMPANION_FAIL_OUTPUT: 'Full Disk Access required',
                ORLUNE_COMPANION_FAIL_STREAM: 'stdout',
                ORLUNE_COMPANION_FAIL_STATUS: '3',
            },
            status: 3,
            stdout: /^Full Disk Access required\n$/,
            untouched: '.orlune/imessage-state.json',
        },
        {
            name: 'daemon install',
            args: ['daemon', 'install'],
            switches: { ORLUNE_COMPANION_FAIL_COMMAND: 'daemon install' },
            status: 1,
            stderr: /daemon install/,
            untouched: 'Library/LaunchAgents/com.tarnwicklab.orlune-mcp.sync.plist',
        },
        {
            name: 'provision does not show the key',
            args: ['provision', KEY],
            switches: { ORLUNE_COMPANION_FAIL_COMMAND: 'provision' },
            status: 1,
            stderr: /provision/,
            untouched: '.config/orlune-mcp/token',
        },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            createChatDb(home);
            const result = run(home, c.args, c.switches);
            assert.equal(result.status, c.status);
            assert.match(result.stdout, c.stdout ?? /^$/);
            assert.match(result.stderr, c.stderr ?? /^$/);
            assert.ok(!`${result.stdout}${result.stderr}`.includes(KEY));
            assert.equal(exists(home, c.untouched), false);
        });
    }
});

test('a skipped command ends well and leaves nothing; a failure switch wins over it', async (t) => {
    const cases = [
        { name: 'daemon install', args: ['daemon', 'install'], status: 0,
            untouched: 'Library/LaunchAgents/com.tarnwicklab.orlune-mcp.sync.plist' },
        { name: 'install-handler', args: ['install-handler'], status: 0,
            untouched: 'Library/Application Support/orlune-mcp/orlune-mcp-handler.app' },
        { name: 'failing too', args: ['daemon', 'install'], status: 1,
            fail: 'daemon install',
            untouched: 'Library/LaunchAgents/com.tarnwicklab.orlune-mcp.sync.plist' },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            const switches = { ORLUNE_COMPANION_SKIP_COMMAND: 'daemon install, install-handler' };
            if (c.fail) {
                switches.ORLUNE_COMPANION_FAIL_COMMAND = c.fail;
            }
            const result = run(home, c.args, switches);
            assert.equal(result.status, c.status, result.stderr);
            assert.equal(exists(home, c.untouched), false);
        });
    }
});

test('the slow-command switch delays only the commands it names', async (t) => {
    await t.test('delays', (t) => {
        const home = makeHome(t);
        const began = Date.now();
        const result = run(home, ['update', 'check', '--json'],
            { ORLUNE_COMPANION_DELAY_MS: '400' });
        assert.equal(result.status, 0, result.stderr);
        assert.ok(Date.now() - began >= 400);
    });
    await t.test('leaves other commands alone', (t) => {
        const home = makeHome(t);
        const result = run(home, ['update', 'check', '--json'],
            {
                ORLUNE_COMPANION_DELAY_MS: '600000',
                ORLUNE_COMPANION_DELAY_COMMAND: 'imessage sync',
            },
            { timeout: 20000 });
        assert.equal(result.error, undefined);
        assert.equal(result.status, 0, result.stderr);
    });
});
