// Puts the page together: node make-site.js PAGE_DIR PROGRAM_DIR SAMPLE_DIR SITE_DIR SINGLE_HTML
//  - SITE_DIR: index.html, mapedit-page.css, mapedit-page.js, mapedit.js,
//    mapedit.wasm and sample.js (the sample's files, which the page puts in
//    the program's folder), for a static web server;
//  - SINGLE_HTML: the same page in one file, every part inside it (the wasm
//    as base64), that opens from disk.
'use strict';
const fs = require('fs');
const path = require('path');
const [pageDir, programDir, sampleDir, siteDir, singleHtml] = process.argv.slice(2);

const sample = {};
for (const name of fs.readdirSync(sampleDir).sort()) {
  sample[name] = fs.readFileSync(path.join(sampleDir, name)).toString('base64');
}
const sampleJs = 'window.mapeditSample = ' + JSON.stringify(sample) + ';\n';

fs.mkdirSync(siteDir, { recursive: true });
for (const name of ['index.html', 'mapedit-page.css', 'mapedit-page.js']) {
  fs.copyFileSync(path.join(pageDir, name), path.join(siteDir, name));
}
for (const name of ['mapedit.js', 'mapedit.wasm']) {
  fs.copyFileSync(path.join(programDir, name), path.join(siteDir, name));
}
fs.writeFileSync(path.join(siteDir, 'sample.js'), sampleJs);

// One file: the links replaced by what they link to. "</script" cannot occur
// inside a script element; the program's script is checked for it.
const inline = (text) => {
  if (/<\/script/i.test(text)) throw new Error('a script holds </script');
  return text;
};
const wasm = fs.readFileSync(path.join(programDir, 'mapedit.wasm')).toString('base64');
let html = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
const replaceTag = (tag, text) => {
  if (!html.includes(tag)) throw new Error('index.html has no ' + tag);
  html = html.replace(tag, () => text);
};
replaceTag('<link rel="stylesheet" href="mapedit-page.css">',
  '<style>\n' + fs.readFileSync(path.join(pageDir, 'mapedit-page.css'), 'utf8') + '</style>');
replaceTag('<script src="sample.js"></script>', '<script>\n' + inline(sampleJs) + '</script>');
replaceTag('<script src="mapedit.js"></script>',
  '<script>\nwindow.mapeditWasm = "' + wasm + '";\n' +
  inline(fs.readFileSync(path.join(programDir, 'mapedit.js'), 'utf8')) + '</script>');
replaceTag('<script src="mapedit-page.js"></script>',
  '<script>\n' + inline(fs.readFileSync(path.join(pageDir, 'mapedit-page.js'), 'utf8')) + '</script>');
fs.writeFileSync(singleHtml, html);
