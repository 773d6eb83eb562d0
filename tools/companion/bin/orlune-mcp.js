#!/usr/bin/env node
'use strict';
// Stand-in for the orlune-mcp companion: keeps its command lines and the files they leave, so the
// desktop app can be exercised against real processes. See README.md for the switches.
const { setTimeout: sleep } = require('node:timers/promises');
const daemon = require('../lib/daemon');
const { CommandError } = require('../lib/errors');
const imessage = require('../lib/imessage');
const paths = require('../lib/paths');
const setup = require('../lib/setup');
const { readSwitches } = require('../lib/switches');
const update = require('../lib/update');

function imessageSync({ out }) {
    if (!imessage.databaseReadable()) {
        throw new CommandError(`orlune-mcp: ${imessage.unreadableMessage()}`);
    }
    const at = new Date().toISOString();
    imessage.recordSync(at);
    out(`iMessage sync finished at ${at}.`);
}

// words: the command line without the argument; name: how the switches refer to it.
const COMMANDS = [
    { words: ['update', 'check', '--json'], name: 'update check', run: update.check },
    { words: ['update', 'install', '--progress'], name: 'update install', run: update.install },
    { words: ['imessage', 'sync'], name: 'imessage sync', run: imessageSync },
    { words: ['daemon', 'kick'], name: 'daemon kick', run: daemon.kick },
    { words: ['daemon', 'install'], name: 'daemon install', run: daemon.install },
    { words: ['daemon', 'apply'], name: 'daemon apply', run: daemon.apply },
    { words: ['daemon', 'run'], name: 'daemon run', run: daemon.run },
    { words: ['menu', 'install'], name: 'menu install', run: setup.menuInstall },
    { words: ['install-handler'], name: 'install-handler', run: setup.installHandler },
    { words: ['provision'], name: 'provision', run: setup.provision, takesArgument: true },
];

const USAGE = `usage: orlune-mcp <command>
  update check --json        print and record whether a newer version exists
  update install --progress  install the newest version, reporting progress
  imessage sync              sync iMessage now
  daemon install             install the background sync job
  daemon apply               make the background job follow sync-config.json
  daemon kick                run the background job once now
  daemon run                 one background run (what the installed job starts)
  menu install               open the menu bar app at login
  install-handler            install the orlune-mcp:// link handler
  provision KEY              store the MCP key
`;

function findCommand(argv) {
    return COMMANDS.find((c) =>
        argv.length === c.words.length + (c.takesArgument ? 1 : 0) &&
        c.words.every((word, i) => argv[i] === word));
}

// Forced failures print the text the switches give; the default for an iMessage sync is the
// unreadable-database line, the failure the app reacts to by probing Full Disk Access again.
function forcedFailure(command, switches, out, err) {
    const fallback = command.name === 'imessage sync'
        ? `orlune-mcp: ${imessage.unreadableMessage()}`
        : `orlune-mcp ${command.name}: failed`;
    const text = switches.failOutput ?? fallback;
    (switches.failStream === 'stdout' ? out : err)(text);
    return switches.failStatus;
}

async function main(argv) {
    const out = (line) => process.stdout.write(`${line}\n`);
    const err = (line) => process.stderr.write(`${line}\n`);
    if (argv.length === 1 && (argv[0] === 'help' || argv[0] === '--help')) {
        process.stdout.write(USAGE);
        return 0;
    }
    const command = findCommand(argv);
    if (!command) {
        // The arguments are not echoed: a mistyped provision line would carry the key.
        process.stderr.write(`orlune-mcp: unknown command\n${USAGE}`);
        return 2;
    }
    try {
        paths.home();
        const switches = readSwitches(COMMANDS.map((c) => c.name));
        if (switches.delayMs > 0 && switches.delays(command.name)) {
            await sleep(switches.delayMs);
        }
        if (switches.fails(command.name)) {
            return forcedFailure(command, switches, out, err);
        }
        if (switches.skips(command.name)) {
            return 0;
        }
        const argument = argv[command.words.length];
        const status = await command.run({ argument, switches, out, err });
        return status ?? 0;
    } catch (error) {
        if (error instanceof CommandError) {
            err(error.message);
            return error.status;
        }
        err(`orlune-mcp ${command.name}: ${error.message}`);
        return 1;
    }
}

main(process.argv.slice(2)).then((status) => {
    process.exitCode = status;
});
