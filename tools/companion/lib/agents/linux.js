'use strict';
const { spawnSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { CommandError } = require('../errors');
const { writeWhole } = require('../files');
const paths = require('../paths');
const { findOnPath } = require('../programs');

const TIMER = 'orlune-sync.timer';

// A path as an error message can show it: control characters as escapes.
const shown = (program) => program.replace(/[\x00-\x1f\x7f]/g,
    (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);

// What an autostart entry's Exec cannot carry to every desktop. GLib looks the program up by the
// text before it expands "%%", so it drops an entry whose path holds a "%". systemd's autostart
// generator (which starts the entries on systemd desktops) misreads the escapes "\$", "\`" and
// "\\", and the unit it makes cannot carry quotes or control characters.
function checkDesktopProgram(program) {
    if (/[\x00-\x1f\x7f%"'\\$`]/.test(program)) {
        throw new CommandError(`orlune-mcp: an autostart entry cannot start ${shown(program)}: ` +
            'its path holds a percent sign, quotes, backslashes, $, ` or control characters. ' +
            'Move Orlune, then try again.');
    }
}

// Desktop entry Exec: an argument with other reserved characters goes in double quotes, inside
// which none of them needs an escape.
const desktopExec = (program) => (/[\s><~|&;*?#()]/.test(program) ? `"${program}"` : program);

// systemd runs an executable path as written, except that "%" starts a specifier; quotes keep
// spaces in. It refuses a path with quotes, backslashes or control characters, so such a launcher
// is reported instead of installed as a unit that would never start.
function checkUnitProgram(program) {
    if (/["'\\\x00-\x1f\x7f]/.test(program)) {
        throw new CommandError(`orlune-mcp: systemd cannot start ${shown(program)}: its path ` +
            'holds quotes, backslashes or control characters. Move orlune-sync, then try again.');
    }
}

const unitSpecifiers = (value) => value.replace(/%/g, '%%');

function located(name, what) {
    const program = findOnPath(name);
    if (!program) {
        throw new CommandError(`orlune-mcp: ${name} is not on PATH, so ${what}. ` +
            `Install the Orlune package or put ${name} on PATH, then try again.`);
    }
    return program;
}

function installMenu() {
    const app = located('Orlune', 'nothing could start it at login');
    checkDesktopProgram(app);
    // TryExec: once the package is removed, desktops skip the entry instead of failing to start it.
    writeWhole(paths.autostartEntry(), [
        '[Desktop Entry]',
        'Type=Application',
        'Name=Orlune',
        'Comment=Open the Orlune tray item at login',
        `Exec=${desktopExec(app)}`,
        `TryExec=${app}`,
        'Icon=orlune',
        'Terminal=false',
        'X-GNOME-Autostart-enabled=true',
        '',
    ].join('\n'));
}

function hours(config) {
    return `${config.interval_hours}h`;
}

// A one-shot service has no start timeout by default, and while a run hangs the timer starts no
// other, so the schedule would stop for good. A run still going after half the shortest interval
// is taken as hung and stopped; the next one then starts on time. Once the package is removed
// the condition skips the runs without failing them.
const RUN_TIMEOUT = '30min';

function writeUnits(program, config) {
    checkUnitProgram(program);
    writeWhole(paths.syncService(), [
        '[Unit]',
        'Description=Orlune background sync',
        `ConditionFileIsExecutable=${unitSpecifiers(program)}`,
        '',
        '[Service]',
        'Type=oneshot',
        `ExecStart="${unitSpecifiers(program)}"`,
        `TimeoutStartSec=${RUN_TIMEOUT}`,
        '',
    ].join('\n'));
    // The first run comes one interval after the timer starts (at login), then one interval
    // after each run, like a launchd StartInterval.
    writeWhole(paths.syncTimer(), [
        '[Unit]',
        `Description=Orlune background sync every ${hours(config)}`,
        '',
        '[Timer]',
        `OnActiveSec=${hours(config)}`,
        `OnUnitActiveSec=${hours(config)}`,
        '',
        '[Install]',
        'WantedBy=timers.target',
        '',
    ].join('\n'));
    enableTimer();
}

// What `systemctl --user enable` leaves behind, made without a running user manager so the
// timer also starts at the next login of a session that has none yet. Replaced by rename.
function enableTimer() {
    const link = paths.syncTimerWants();
    fs.mkdirSync(path.dirname(link), { recursive: true });
    const temp = `${link}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`;
    fs.symlinkSync(path.join('..', TIMER), temp);
    try {
        fs.renameSync(temp, link);
    } catch (error) {
        fs.rmSync(temp, { force: true });
        throw error;
    }
}

function systemctl(args) {
    return spawnSync('systemctl', ['--user', ...args], { encoding: 'utf8', timeout: 30000 });
}

// A running user manager must learn of the new units at once; without one (no systemctl, or no
// user session bus) the enable link starts the timer at the next login.
function startTimer() {
    if (systemctl(['show-environment']).status !== 0) {
        return ' It starts at the next login: no systemd user manager is running now.';
    }
    for (const args of [['daemon-reload'], ['restart', TIMER]]) {
        const result = systemctl(args);
        if (result.status !== 0) {
            const detail = `${result.stderr ?? ''}`.trim() || `exit status ${result.status}`;
            throw new CommandError(
                `orlune-mcp: systemctl --user ${args.join(' ')} failed: ${detail}`);
        }
    }
    return '';
}

function installSync(config) {
    writeUnits(located('orlune-sync', 'no timer could start it'), config);
    return startTimer();
}

// The timer is what schedules the runs, so its file is what "installed" means to the app too.
const syncInstalled = () => fs.existsSync(paths.syncTimer());

module.exports = { installSync, installMenu, syncInstalled };
