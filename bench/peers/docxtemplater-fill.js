// The JavaScript side: one .docx per row of answers.json from the tagged twin of the
// Invoice example, rendered with docxtemplater and zipped with deflate, as a user of that
// library writes it. Usage: node docxtemplater-fill.js TEMPLATE.docx ANSWERS.json OUTFOLDER [COUNT]
"use strict";
const fs = require("fs");
const path = require("path");
const PizZip = require("pizzip");
const Docxtemplater = require("docxtemplater");

const [templateFile, answersFile, outFolder, countText] = process.argv.slice(2);
const template = fs.readFileSync(templateFile, "binary");
let answers = JSON.parse(fs.readFileSync(answersFile, "utf8"));
if (countText) answers = answers.slice(0, Number(countText));
fs.mkdirSync(outFolder, { recursive: true });
answers.forEach((row, i) => {
  const doc = new Docxtemplater(new PizZip(template), { paragraphLoop: true, linebreaks: true });
  doc.render(row);
  const bytes = doc.getZip().generate({ type: "nodebuffer", compression: "DEFLATE" });
  fs.writeFileSync(path.join(outFolder, `Invoice ${i + 1}.docx`), bytes);
});
