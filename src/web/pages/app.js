// The pages' one script: reads the JSON API, fills the page and reads it again every few
// seconds, so that a batch stored at the plant shows within 5 s. Text goes in as text only.
"use strict";

const kPollMs = 3000;

function byId(id) { return document.getElementById(id); }

function setText(id, text) {
  const node = byId(id);
  if (node) node.textContent = text;
}

// "2027.01.03" for the API from the picker's "2027-01-03".
function apiDay(value) { return value.replaceAll("-", "."); }
function pickerDay(value) { return value.replaceAll(".", "-"); }

function asked() {
  const query = new URLSearchParams(location.search);
  return { date: query.get("date") || "", unit: query.get("unit") || "1" };
}

function queryOf(day) {
  return "date=" + encodeURIComponent(apiDay(day.date)) + "&unit=" + encodeURIComponent(day.unit);
}

async function readJson(url) {
  const response = await fetch(url, { credentials: "same-origin", cache: "no-store" });
  if (response.status === 401) {
    location.href = "/login";
    throw new Error("sign in first");
  }
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || ("HTTP " + response.status));
  return body;
}

// A grid as the station shows it; the marked cells of a row get the class "out".
function fillGrid(table, grid) {
  table.replaceChildren();
  const head = table.createTHead().insertRow();
  for (const caption of grid.columns) {
    const th = document.createElement("th");
    th.textContent = caption;
    head.appendChild(th);
  }
  const body = table.createTBody();
  for (const row of grid.rows) {
    const tr = body.insertRow();
    const marked = new Set(row.marked);
    row.cells.forEach((cell, column) => {
      const td = tr.insertCell();
      td.textContent = cell;
      if (marked.has(column)) td.className = "out";
    });
  }
}

function showStatus(text) { setText("status", text); }

function stamp() { setText("updated", "갱신 " + new Date().toLocaleTimeString("ko-KR")); }

// The chart is read again only when the figures under it changed.
function showChart(kind, day, version, hasPoints) {
  const img = byId("chart");
  byId("chart_none").hidden = hasPoints;
  img.hidden = !hasPoints;
  if (!hasPoints) return;
  const src = "chart/" + kind + ".svg?" + queryOf(day) + "&v=" + encodeURIComponent(version);
  if (img.getAttribute("src") !== src) img.setAttribute("src", src);
}

const pages = {
  async day(day) {
    const data = await readJson("api/day?" + queryOf(day));
    setText("total_m3", data.total_m3);
    setText("batches", String(data.batches));
    setText("errors", String(data.errors));
    fillGrid(byId("outside"), data.outside);
    byId("outside_none").hidden = data.outside.rows.length > 0;
    showChart("errors", day, data.batches + "-" + data.errors, data.error_points.length > 0);
  },
  async qc(day) {
    const data = await readJson("api/qc?" + queryOf(day));
    setText("trucks_count", String(data.trucks.rows.length));
    fillGrid(byId("trucks"), data.trucks);
    byId("trucks_none").hidden = data.trucks.rows.length > 0;
    showChart("trucks", day, String(data.trucks.rows.length), data.chart.length > 0);
  },
  async pipeline() {
    const data = await readJson("api/pipeline");
    if (!data.known) return "출력 파이프라인의 상태 파일이 없습니다.";
    setText("receiving", data.receiving ? "수신 중 (" + data.port + ")" : "멈춤");
    setText("lines_today", String(data.lines_today));
    setText("records_today", String(data.records_today));
    setText("waiting_lines", String(data.waiting_lines));
    setText("set_aside", String(data.set_aside));
    setText("printer", data.printer_ok ? "정상" : "오류: " + data.printer_error);
    byId("printer").classList.toggle("bad", !data.printer_ok);
    setText("last_line", data.last_line ? data.last_line + " (" + data.last_line_at + ")" : "-");
    setText("last_stored", data.last_stored_line ? data.last_stored_line + " (" + data.last_stored_at + ")" : "-");
    return "";
  },
};

async function start() {
  const page = document.body.dataset.page;
  const fill = pages[page];
  if (!fill) return;
  const day = asked();
  try {
    const plant = await readJson("api/plant");
    setText("plant", plant.name);
    byId("logout").hidden = !plant.accounts;
    if (!day.date) day.date = plant.today;
  } catch (error) {
    showStatus(error.message);
    return;
  }
  if (byId("date")) {
    byId("date").value = pickerDay(day.date);
    byId("unit").value = day.unit;
    for (const [id, name] of [["day_pdf", "day"], ["errors_pdf", "errors"]])
      if (byId(id)) byId(id).setAttribute("href", "report/" + name + ".pdf?" + queryOf(day));
  }
  const refresh = async () => {
    try {
      // A page's fill returns what the status line should say, if anything.
      showStatus((await fill(day)) || "");
      stamp();
    } catch (error) {
      showStatus(error.message);
    }
  };
  await refresh();
  setInterval(refresh, kPollMs);
}

document.addEventListener("DOMContentLoaded", start);
