'use strict';

const escapeXml = (text) =>
    text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function element(value, indent) {
    const pad = '    '.repeat(indent);
    if (typeof value === 'string') {
        return `${pad}<string>${escapeXml(value)}</string>`;
    }
    if (typeof value === 'boolean') {
        return `${pad}<${value}/>`;
    }
    if (Number.isInteger(value)) {
        return `${pad}<integer>${value}</integer>`;
    }
    if (Array.isArray(value)) {
        const items = value.map((item) => element(item, indent + 1));
        return [`${pad}<array>`, ...items, `${pad}</array>`].join('\n');
    }
    const entries = Object.entries(value).flatMap(([key, item]) => [
        `${pad}    <key>${escapeXml(key)}</key>`,
        element(item, indent + 1),
    ]);
    return [`${pad}<dict>`, ...entries, `${pad}</dict>`].join('\n');
}

// An XML property list of strings, whole numbers, booleans, arrays and dictionaries.
function plist(value) {
    return [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" ' +
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        element(value, 0),
        '</plist>',
        '',
    ].join('\n');
}

module.exports = { plist };
