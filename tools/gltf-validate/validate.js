#!/usr/bin/env node
// Checks .glb files with the Khronos glTF validator: prints every issue and exits
// non-zero when any file has an error (or cannot be read).
'use strict';

const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const severityNames = ['error', 'warning', 'info', 'hint'];

async function validateFile(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    // A template must be self-contained: nothing outside the .glb may be read.
    externalResourceFunction: (uri) => Promise.reject(new Error(`external resource ${uri} refused`)),
  });
  for (const message of report.issues.messages) {
    const severity = severityNames[message.severity] || String(message.severity);
    console.log(`${file}: ${severity} ${message.code} at ${message.pointer || '/'}: ${message.message}`);
  }
  return report.issues.numErrors;
}

async function main(files) {
  if (files.length === 0) {
    console.error('usage: validate.js FILE.glb...');
    return 2;
  }
  let failed = 0;
  for (const file of files) {
    try {
      const errors = await validateFile(file);
      console.log(`${file}: ${errors} error(s)`);
      if (errors > 0) failed++;
    } catch (error) {
      console.log(`${file}: cannot validate: ${error.message}`);
      failed++;
    }
  }
  return failed === 0 ? 0 : 1;
}

main(process.argv.slice(2)).then((code) => { process.exitCode = code; });
