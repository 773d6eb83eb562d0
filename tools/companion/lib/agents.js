'use strict';
const linux = require('./agents/linux');
const macos = require('./agents/macos');

// Where the login start and the background schedule live: launchd agents on macOS, an XDG
// autostart entry and systemd user units on Linux. Both sides answer to the same command lines.
const agentsFor = (platform) => (platform === 'macos' ? macos : linux);

module.exports = { agentsFor };
