'use strict';
// The Linux side of the login start and the background schedule, checked with the desktop's
// own validators: desktop-file-validate and systemd-analyze.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { makeHome, run, file, exists, writeJson, createChatDb } = require('./helpers');

const LINUX = { ORLUNE_COMPANION_PLATFORM: 'linux' };
const AUTOSTART = '.config/autostart/orlune.desktop';
const UNITS = '.config/systemd/user';
const SERVICE = `${UNITS}/orlune-sync.service`;
const TIMER = `${UNITS}/orlune-sync.timer`;
const WANTS = `${UNITS}/timers.target.wants/orlune-sync.timer`;
const XDG_AUTOSTART_GENERATOR = '/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator';

const config = (interval) => ({
    interval_hours: interval,
    sources: {
        imessage: true,
        browser: false,
        calendar: false,
        claude_desktop: false,
        shell_history: false,
    },
    auto_update: false,
});

// A folder of executables for PATH; each runs the given shell body.
function programs(t, folderName, bodies) {
    const parent = makeHome(t);
    const dir = path.join(parent, folderName);
    fs.mkdirSync(dir, { recursive: true });
    for (const [name, body] of Object.entries(bodies)) {
        fs.writeFileSync(path.join(dir, name), `#!/bin/sh\n${body}\n`, { mode: 0o755 });
    }
    return dir;
}

// PATH with the given folders first, and no user manager unless a test brings a systemctl.
const searchPath = (...dirs) => [...dirs, '/usr/bin', '/bin'].join(':');
function noManager(t) {
    return programs(t, 'no-manager', { systemctl: 'exit 1' });
}

function validateDesktopEntry(entry) {
    const result = spawnSync('desktop-file-validate', [entry], { encoding: 'utf8' });
    assert.equal(result.error, undefined, 'desktop-file-validate must be installed');
    assert.equal(result.status, 0, result.stdout + result.stderr);
    assert.equal(result.stdout.trim(), '', result.stdout);
}

function verifyUnits(t, home) {
    const runtime = makeHome(t);
    fs.chmodSync(runtime, 0o700);
    const result = spawnSync('systemd-analyze',
        ['--user', 'verify', file(home, TIMER), file(home, SERVICE)],
        {
            encoding: 'utf8',
            env: {
                ...process.env, HOME: home, XDG_CONFIG_HOME: file(home, '.config'),
                XDG_RUNTIME_DIR: runtime,
            },
        });
    assert.equal(result.error, undefined, 'systemd-analyze must be installed');
    assert.equal(result.status, 0, result.stdout + result.stderr);
    assert.equal(result.stderr.trim(), '', result.stderr);
}

// Waits up to five seconds for a file to appear.
function appears(target) {
    for (let i = 0; i < 50 && !fs.existsSync(target); i++) {
        spawnSync('sleep', ['0.1']);
    }
    return fs.existsSync(target);
}

// What the two kinds of desktop make of the autostart entry: whether GLib's loader (GNOME and
// most others) starts its program, and the unit systemd's autostart generator makes of it, if any.
function autostartConsumers(t, home) {
    const launched = spawnSync('gio', ['launch', file(home, AUTOSTART)],
        { encoding: 'utf8', env: { ...process.env, HOME: home } });
    assert.equal(launched.error, undefined, 'gio (libglib2.0-bin) must be installed');
    const out = makeHome(t);
    const generated = spawnSync(XDG_AUTOSTART_GENERATOR, [out, out, out], {
        encoding: 'utf8',
        env: {
            ...process.env, HOME: home, XDG_CONFIG_HOME: file(home, '.config'),
            XDG_CONFIG_DIRS: path.join(out, 'none'),
        },
    });
    assert.equal(generated.error, undefined, 'systemd must be installed');
    assert.equal(generated.status, 0, generated.stderr);
    const unit = path.join(out, 'app-orlune@autostart.service');
    return { glib: launched.status === 0, unit: fs.existsSync(unit) ? unit : undefined };
}

function verifyUnit(t, unit) {
    const runtime = makeHome(t);
    fs.chmodSync(runtime, 0o700);
    const result = spawnSync('systemd-analyze', ['--user', 'verify', unit],
        { encoding: 'utf8', env: { ...process.env, XDG_RUNTIME_DIR: runtime } });
    assert.equal(result.status, 0, result.stdout + result.stderr);
}

// Evaluates the service's conditions as the user manager would before a run.
function serviceConditionsHold(t, home) {
    const runtime = makeHome(t);
    fs.chmodSync(runtime, 0o700);
    const result = spawnSync('systemd-analyze',
        ['--user', 'condition', '--unit=orlune-sync.service'],
        {
            encoding: 'utf8',
            env: {
                ...process.env, HOME: home, XDG_CONFIG_HOME: file(home, '.config'),
                XDG_RUNTIME_DIR: runtime,
            },
        });
    assert.equal(result.error, undefined, 'systemd-analyze must be installed');
    assert.match(result.stdout + result.stderr, /Conditions (succeeded|failed)/);
    return result.status === 0;
}

function setting(home, relative, key) {
    const text = fs.readFileSync(file(home, relative), 'utf8');
    return new RegExp(`^${key}=(.*)$`, 'm').exec(text)?.[1];
}

// The entry validates, both kinds of desktop start Orlune from it, and once Orlune is gone both
// skip it without trying.
test('menu install writes an autostart entry that every desktop starts', async (t) => {
    const cases = [
        { name: 'plain folder', folder: 'bin', exec: (dir) => `${dir}/Orlune` },
        {
            name: 'folder needing quotes',
            folder: 'my apps (2) & co; #1 ~',
            exec: (dir) => `"${dir}/Orlune"`,
        },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            const started = file(home, 'started');
            const bin = programs(t, c.folder, { Orlune: `touch '${started}'` });
            const result = run(home, ['menu', 'install'], { ...LINUX, PATH: searchPath(bin) });
            assert.equal(result.status, 0, result.stderr);
            validateDesktopEntry(file(home, AUTOSTART));
            assert.equal(setting(home, AUTOSTART, 'Exec'), c.exec(bin));
            assert.equal(setting(home, AUTOSTART, 'TryExec'), `${bin}/Orlune`);

            const present = autostartConsumers(t, home);
            assert.ok(present.glib);
            assert.ok(appears(started));
            assert.ok(present.unit);
            verifyUnit(t, present.unit);

            fs.rmSync(path.join(bin, 'Orlune'));
            assert.deepEqual(autostartConsumers(t, home), { glib: false, unit: undefined });
        });
    }
});

test('menu install follows an absolute XDG_CONFIG_HOME and ignores a relative one', async (t) => {
    for (const [name, value, where] of [
        ['absolute', 'elsewhere', 'elsewhere/autostart/orlune.desktop'],
        ['relative', 'relative', AUTOSTART],
    ]) {
        await t.test(name, (t) => {
            const home = makeHome(t);
            const bin = programs(t, 'bin', { Orlune: 'exit 0' });
            const configHome = name === 'absolute' ? file(home, value) : value;
            const result = run(home, ['menu', 'install'],
                { ...LINUX, PATH: searchPath(bin), XDG_CONFIG_HOME: configHome });
            assert.equal(result.status, 0, result.stderr);
            assert.ok(exists(home, where));
        });
    }
});

test('an install that cannot name its program fails and writes no agent', async (t) => {
    const menu = { command: ['menu', 'install'], program: 'Orlune', agent: AUTOSTART };
    const daemon = { command: ['daemon', 'install'], program: 'orlune-sync', agent: TIMER };
    const notOnPath = (c) => ({ ...c, error: new RegExp(`${c.program} is not on PATH`) });
    const entryRefuses = (folder) => ({
        ...menu, folder, error: /an autostart entry cannot start .*Move Orlune/,
    });
    const systemdRefuses = (folder) => ({
        ...daemon, folder, error: /systemd cannot start .*Move orlune-sync/,
    });
    const cases = [
        ['no Orlune on PATH', notOnPath(menu)],
        ['no orlune-sync on PATH', notOnPath(daemon)],
        ['Orlune in a folder with a percent sign', entryRefuses('100%')],
        ['Orlune in a folder with quotes', entryRefuses(`it's "here"`)],
        ['Orlune in a folder with a backslash', entryRefuses('a\\b')],
        ['Orlune in a folder with a dollar sign', entryRefuses('$HOME')],
        ['Orlune in a folder with a backquote', entryRefuses('a`b')],
        ['Orlune in a folder with a newline', entryRefuses('a\nb')],
        ['Orlune in a folder with a tab', entryRefuses('a\tb')],
        ['orlune-sync in a folder with quotes', systemdRefuses(`it's "here"`)],
        ['orlune-sync in a folder with a backslash', systemdRefuses('a\\b')],
        ['orlune-sync in a folder with a newline', systemdRefuses('a\nb')],
    ];
    for (const [name, c] of cases) {
        await t.test(name, (t) => {
            const home = makeHome(t);
            const dirs = [noManager(t)];
            if (c.folder) {
                dirs.unshift(programs(t, c.folder, { [c.program]: 'exit 0' }));
            }
            const result = run(home, c.command, { ...LINUX, PATH: searchPath(...dirs) });
            assert.equal(result.status, 1);
            assert.match(result.stderr, c.error);
            // One line, with no raw control character from the path.
            assert.equal(result.stderr.trimEnd().split('\n').length, 1, result.stderr);
            assert.equal(exists(home, c.agent), false);
            assert.equal(exists(home, SERVICE), false);
        });
    }
});

test('daemon install writes units that verify, on the configured interval', async (t) => {
    const cases = [
        { name: 'no configuration', config: undefined, interval: '4h' },
        // systemd-analyze checks that the quoted ExecStart names an executable.
        {
            name: 'launcher in a folder needing quotes',
            folder: 'my apps 100% $HOME',
            interval: '4h',
        },
        { name: 'one hour', config: config(1), interval: '1h' },
        { name: 'a day', config: config(24), interval: '24h' },
        { name: 'an interval not offered', config: config(6), interval: '4h' },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            if (c.config) {
                writeJson(home, '.orlune/sync-config.json', c.config);
            }
            const bin = programs(t, c.folder ?? 'bin', { 'orlune-sync': 'exit 0' });
            const result = run(home, ['daemon', 'install'],
                { ...LINUX, PATH: searchPath(bin, noManager(t)) });
            assert.equal(result.status, 0, result.stderr);
            assert.match(result.stdout, /next login/);
            verifyUnits(t, home);
            assert.equal(setting(home, TIMER, 'OnActiveSec'), c.interval);
            assert.equal(setting(home, TIMER, 'OnUnitActiveSec'), c.interval);
            assert.equal(fs.readlinkSync(file(home, WANTS)), '../orlune-sync.timer');
            const program = `${bin.replace(/%/g, '%%')}/orlune-sync`;
            assert.equal(setting(home, SERVICE, 'ExecStart'), `"${program}"`);
            assert.equal(setting(home, SERVICE, 'ConditionFileIsExecutable'), program);
            assert.equal(setting(home, SERVICE, 'TimeoutStartSec'), '30min');
            // Runs go ahead while the launcher is there, and are skipped once it is gone.
            assert.ok(serviceConditionsHold(t, home));
            fs.rmSync(path.join(bin, 'orlune-sync'));
            assert.equal(serviceConditionsHold(t, home), false);
        });
    }
});

test('daemon apply rewrites an installed timer and leaves an absent one absent', (t) => {
    const home = makeHome(t);
    const bin = programs(t, 'bin', { 'orlune-sync': 'exit 0' });
    const switches = { ...LINUX, PATH: searchPath(bin, noManager(t)) };
    writeJson(home, '.orlune/sync-config.json', config(12));
    assert.equal(run(home, ['daemon', 'apply'], switches).status, 0);
    assert.equal(exists(home, TIMER), false);

    assert.equal(run(home, ['daemon', 'install'], switches).status, 0);
    assert.equal(setting(home, TIMER, 'OnUnitActiveSec'), '12h');
    writeJson(home, '.orlune/sync-config.json', config(2));
    const apply = run(home, ['daemon', 'apply'], switches);
    assert.equal(apply.status, 0, apply.stderr);
    verifyUnits(t, home);
    assert.equal(setting(home, TIMER, 'OnActiveSec'), '2h');
    assert.equal(setting(home, TIMER, 'OnUnitActiveSec'), '2h');
});

test('a running user manager reloads and restarts the timer', async (t) => {
    const cases = [
        { name: 'manager running', fail: '', status: 0 },
        {
            name: 'restart refused',
            fail: 'restart',
            status: 1,
            error: /restart orlune-sync\.timer/,
        },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            const log = file(home, 'systemctl.log');
            const bin = programs(t, 'bin', {
                'orlune-sync': 'exit 0',
                systemctl: [
                    `echo "$*" >> '${log}'`,
                    `[ -n '${c.fail}' ] && [ "$2" = '${c.fail}' ] && { echo refused >&2; exit 1; }`,
                    'exit 0',
                ].join('\n'),
            });
            for (const command of ['install', 'apply']) {
                const result = run(home, ['daemon', command], { ...LINUX, PATH: searchPath(bin) });
                assert.equal(result.status, c.status, result.stderr);
                assert.match(result.stderr, c.error ?? /^$/);
            }
            // Both commands ask the same of the manager, and a refusal stops neither early.
            const calls = fs.readFileSync(log, 'utf8').trim().split('\n');
            const once = ['--user show-environment', '--user daemon-reload',
                '--user restart orlune-sync.timer'];
            assert.deepEqual(calls, [...once, ...once]);
        });
    }
});

test('the installed service runs a background sync through the runner', (t) => {
    const home = makeHome(t);
    createChatDb(home);
    // A stand-in launcher that does what orlune-sync does: run the runner with bash.
    const runner = '"$HOME/Library/Application Support/orlune-mcp/daemon-run.sh"';
    const bin = programs(t, 'bin', { 'orlune-sync': `exec /bin/bash ${runner}` });
    assert.equal(run(home, ['daemon', 'install'],
        { ...LINUX, PATH: searchPath(bin, noManager(t)) }).status, 0);
    const exec = /^ExecStart="(.*)"$/m.exec(fs.readFileSync(file(home, SERVICE), 'utf8'))[1];
    const started = spawnSync(exec, [], { env: { HOME: home, PATH: '/nonexistent' } });
    assert.equal(started.status, 0, `${started.stderr}`);
    const status = JSON.parse(fs.readFileSync(file(home, '.orlune/daemon-status.json'), 'utf8'));
    assert.equal(status.imessage_exit, 0);
});
