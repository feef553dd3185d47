// The HTML page of a failure's picture: the lanes as rows of a CSS grid
// whose columns are the time axis, and the wait-for graph of a deadlock as
// an inline SVG. Nothing is loaded from outside the page.
#include "picture.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "STM/rtype_show.h"

namespace STM::detail {
namespace {

// The class names here are the ones the functions below write into the markup, so a rename has to
// be made in both places. `picture_html` pastes the text unescaped into a style element.
const char* const style = R"(
body { font: 14px/1.4 sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.2em; margin: 0 0 .3em; }
.verdict { font-weight: bold; color: #a00; margin: 0 0 .3em; }
.note { color: #555; margin: 0 0 1em; }
.timeline { display: grid; gap: 3px 2px; align-items: stretch; overflow-x: auto;
  padding-bottom: .5em; }
.tick { font-size: 11px; color: #666; text-align: center; border-bottom: 1px solid #ccc; }
.axis { font-size: 11px; color: #666; border-bottom: 1px solid #ccc; }
.lane { font-weight: bold; padding: 2px 6px; background: #eef; border-radius: 3px;
  display: flex; align-items: center; }
.span { border: 1px solid #5a7; background: #dfe; border-radius: 4px; padding: 2px 5px;
  font-size: 12px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.span .res { color: #135; font-weight: bold; }
.span.blocked { border-color: #c33; background: #fdd; }
.span.not-run { border-style: dashed; border-color: #999; background: #f4f4f4; color: #777; }
.step { font-size: 10px; color: #444; background: #f6f6f6; border-left: 1px solid #ddd;
  padding: 1px 2px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.step.switch { border-left: 3px solid #36c; }
.step.preempt { background: #fe9; border-left: 3px solid #e70; font-weight: bold; }
.legend { font-size: 12px; color: #444; margin: .8em 0; }
.legend span { display: inline-block; padding: 0 6px; margin-right: 8px; }
.deadlock { margin-top: 1.2em; }
.deadlock li { margin: .2em 0; }
svg text { font: 12px sans-serif; }
)";

// Marks the page as drawn, so that a browser's check can tell a page whose
// script ran from one that failed before its end.
const char* const script = R"(
(function () {
  var lanes = document.querySelectorAll('.lane').length;
  var spans = document.querySelectorAll('.span').length;
  document.getElementById('drawn').textContent = lanes + ' lanes, ' + spans + ' commands';
  document.documentElement.setAttribute('data-picture', lanes > 0 && spans > 0 ? 'drawn' : 'empty');
})();
)";

// CSS grid lines count from 1 and the end line is exclusive, so a half-open column range passes
// through unchanged: `grid_place(1, 2, 3)` gives "grid-row:1;grid-column:2/3", a single cell.
std::string grid_place(std::size_t row, std::size_t col_begin, std::size_t col_end) {
  return "grid-row:" + std::to_string(row) + ";grid-column:" + std::to_string(col_begin) + "/" +
         std::to_string(col_end);
}

const char* span_class(picture::span::kind k) {
  switch (k) {
    case picture::span::kind::returned:
      return "span returned";
    case picture::span::kind::blocked:
      return "span blocked";
    case picture::span::kind::not_run:
      return "span not-run";
  }
  // Reached only by a value outside the enumerators; it still gets the basic box style.
  return "span";
}

// CSS does not accept a `repeat()` count of 0, so a picture without ticks still gets one time
// column beside the lane names.
std::string timeline(const picture& p) {
  // Column 1 names the lanes; column c + 2 is the axis's column c. Each lane
  // has two rows: its commands, then its switch points.
  std::string h = "<div class=\"timeline\" style=\"grid-template-columns:8em repeat(" +
                  std::to_string(std::max<std::size_t>(p.ticks.size(), 1)) +
                  ",minmax(3.2em,auto))\">\n";
  h += "<div class=\"axis\" style=\"grid-row:1;grid-column:1\">" + html_escape(p.axis) + "</div>";
  for (std::size_t c = 0; c < p.ticks.size(); ++c)
    h += "<div class=\"tick\" style=\"" + grid_place(1, c + 2, c + 3) + "\">" +
         html_escape(p.ticks[c]) + "</div>";
  h += "\n";
  // Row 1 is the axis, so lane `l` takes rows 2l + 2 and 2l + 3: lane 0 has rows 2 and 3, lane 1
  // rows 4 and 5. The name cell spans both.
  for (std::size_t l = 0; l < p.lanes.size(); ++l) {
    h += "<div class=\"lane\" style=\"grid-row:" + std::to_string(2 * l + 2) +
         "/span 2;grid-column:1\">" + html_escape(p.lanes[l]) + "</div>\n";
  }
  for (const picture::span& s : p.spans) {
    const std::string text = s.command + " : " + s.result;
    h += "<div class=\"" + std::string(span_class(s.state)) + "\" style=\"" +
         grid_place(2 * s.lane + 2, s.begin + 2, s.end + 2) + "\" title=\"" + html_escape(text) +
         "\"><span class=\"cmd\">" + html_escape(s.command) + "</span> : <span class=\"res\">" +
         html_escape(s.result) + "</span></div>\n";
  }
  // `at` and `lane` index `ticks` and `lanes` unchecked here, so each step must name an existing
  // column and lane.
  for (const picture::step& s : p.steps) {
    std::string cls = "step";
    // A step can carry both classes; the preempt rule stands later in the style sheet with equal
    // weight, so its border and background win.
    if (s.switched) cls += " switch";
    if (s.preemption) cls += " preempt";
    const std::string title = p.axis + " " + p.ticks[s.at] + ": " + p.lanes[s.lane] + " " +
                              s.operation + (s.preemption ? " (preemption)" : "");
    // Switch points go on the lane's second row, under the commands, and take exactly one column.
    // The "* " marks a preemption without relying on colour.
    h += "<div class=\"" + cls + "\" style=\"" + grid_place(2 * s.lane + 3, s.at + 2, s.at + 3) +
         "\" title=\"" + html_escape(title) + "\">" + (s.preemption ? "* " : "") +
         html_escape(s.operation) + "</div>\n";
  }
  h += "</div>\n";
  return h;
}

/// The wait-for graph: threads on the left, what they hold or wait for on
/// the right; "waits for" edges from a thread, "held by" edges to one.
std::string wait_for_graph(const picture& p) {
  // Vectors rather than sets, because a name's position is also its row in the drawing: nodes
  // appear in the order they are first mentioned.
  std::vector<std::string> threads, objects;
  // Blank names are skipped since `holder` and `waits_for` may be empty, and repeats are dropped
  // so that each name gets a single node.
  auto add = [](std::vector<std::string>& v, const std::string& s) {
    if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
  };
  for (const picture::blocked_thread& b : p.blocked) {
    add(threads, b.thread);
    // The holder gets a node even when it is not itself among the blocked threads.
    add(threads, b.holder);
    for (const std::string& o : b.holds) add(objects, o);
    add(objects, b.waits_for);
  }
  // Yields `v.size()` for a name not found; the loop above has already added the non-empty names
  // that the edges look up.
  auto index = [](const std::vector<std::string>& v, const std::string& s) {
    return static_cast<std::size_t>(std::find(v.begin(), v.end(), s) - v.begin());
  };
  // The taller column sets the height. With 2 rows the boxes start at y 20 and 80, the last one
  // ends at 110, and the image is 150 high.
  const std::size_t rows = std::max(threads.size(), objects.size());
  const int left = 20, right = 360, box_w = 140, box_h = 30, row_h = 60;
  auto y_of = [&](std::size_t i) { return 20 + static_cast<int>(i) * row_h; };
  std::string h =
      "<svg class=\"wait-for\" xmlns=\"http://www.w3.org/2000/svg\" width=\"540\" "
      "height=\"" +
      std::to_string(y_of(rows) + 10) + "\">\n";
  // The marker's reference point is the arrow's tip, so the tip touches the end of the path;
  // `context-stroke` gives it the colour of the edge that uses it.
  h += "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
       "markerHeight=\"7\" orient=\"auto-start-reverse\"><path d=\"M0,0L10,5L0,10z\" "
       "fill=\"context-stroke\"/></marker></defs>\n";
  // Appends to `h` by reference, so nodes and edges land in the page in the order of the calls.
  // The `cls` value "thread" also selects the fill; anything else is coloured as an object.
  auto node = [&](const std::string& cls, int x, int y, const std::string& text) {
    h += "<g class=\"" + cls + "\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"" + std::to_string(box_w) + "\" height=\"" + std::to_string(box_h) +
         "\" rx=\"5\" fill=\"" + (cls == "thread" ? "#eef" : "#ffe") +
         "\" stroke=\"#555\"/><text x=\"" + std::to_string(x + box_w / 2) + "\" y=\"" +
         std::to_string(y + 19) + "\" text-anchor=\"middle\">" + html_escape(text) +
         "</text></g>\n";
  };
  // Nodes are written before edges because SVG paints in document order, which keeps lines and
  // labels on top of the boxes.
  for (std::size_t i = 0; i < threads.size(); ++i) node("thread", left, y_of(i), threads[i]);
  for (std::size_t i = 0; i < objects.size(); ++i) node("object", right, y_of(i), objects[i]);
  // A thread's edge leaves its right side and an object's its left side;
  // waits bend up and holds down, so that a pair between the same two nodes
  // stays apart.
  auto edge = [&](const std::string& cls, const std::string& from, const std::string& to, int x1,
                  int y1, int x2, int y2, int bend, const std::string& label, const char* colour,
                  bool dashed) {
    // The control point of the quadratic curve is moved by `bend`, but the curve itself passes
    // only half as far from the straight line, which is why the label below uses `bend / 2`. For a
    // bend of -18 the curve peaks 9 above the middle and the text sits another 4 higher.
    const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2 + bend;
    h += "<g class=\"edge " + cls + "\" data-from=\"" + html_escape(from) + "\" data-to=\"" +
         html_escape(to) + "\"><path d=\"M" + std::to_string(x1) + "," + std::to_string(y1) + " Q" +
         std::to_string(mx) + "," + std::to_string(my) + " " + std::to_string(x2) + "," +
         std::to_string(y2) + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"" +
         (dashed ? " stroke-dasharray=\"5,4\"" : "") + " marker-end=\"url(#arrow)\"/><text x=\"" +
         std::to_string(mx) + "\" y=\"" +
         std::to_string((y1 + y2) / 2 + bend / 2 + (bend < 0 ? -4 : 12)) +
         "\" text-anchor=\"middle\" fill=\"" + colour + "\">" + html_escape(label) +
         "</text></g>\n";
  };
  // For a thread and an object both in row 0, the box centre is at y 35: the hold runs from (360,
  // 41) to (160, 41) and the wait from (160, 29) to (360, 29), so the two do not overlap.
  for (const picture::blocked_thread& b : p.blocked) {
    const int ty = y_of(index(threads, b.thread)) + box_h / 2;
    for (const std::string& o : b.holds) {
      const int oy = y_of(index(objects, o)) + box_h / 2;
      edge("hold", o, b.thread, right, oy + 6, left + box_w, ty + 6, 18, "held by", "#36c", false);
    }
    // Without a `waits_for` there is no target node to look up; the thread's holds have been drawn
    // by now.
    if (b.waits_for.empty()) continue;
    const int oy = y_of(index(objects, b.waits_for)) + box_h / 2;
    edge("wait", b.thread, b.waits_for, left + box_w, ty - 6, right, oy - 6, -18,
         b.condition ? "waits on (not notified)" : "waits for", "#c22", b.condition);
  }
  h += "</svg>\n";
  return h;
}

// States the graph again as text, one item per thread, for example "A: holds m1; waits for m2
// (held by B)".
std::string deadlock_section(const picture& p) {
  std::string h = "<section class=\"deadlock\"><h2>Who holds and waits for what</h2>\n";
  h += wait_for_graph(p);
  h += "<ul>\n";
  for (const picture::blocked_thread& b : p.blocked) {
    std::string line = b.thread + ": holds ";
    if (b.holds.empty()) line += "nothing";
    for (std::size_t i = 0; i < b.holds.size(); ++i) line += (i > 0 ? ", " : "") + b.holds[i];
    if (!b.waits_for.empty()) {
      line += (b.condition ? "; waits on " : "; waits for ") + b.waits_for;
      if (b.condition) line += " (not notified)";
      // Tested before the general case, so that a thread waiting for its own mutex is described as
      // such instead of as held by another.
      if (b.holder == b.thread) {
        line += " (which it holds itself)";
      } else if (!b.holder.empty()) {
        line += " (held by " + b.holder + ")";
      }
    }
    // The line is assembled from raw names and escaped once here; escaping the parts earlier would
    // show entities to the reader.
    h += "<li>" + html_escape(line) + "</li>\n";
  }
  h += "</ul></section>\n";
  return h;
}

}  // namespace

// Covers both element text and quoted attribute values. Apply it exactly once: a second pass would
// turn "&lt;" into "&amp;lt;". Bytes of multi-byte UTF-8 characters never equal these ASCII
// characters, so they pass through.
std::string html_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Names and messages are escaped, while `style` and `script` go in as they are, because HTML does
// not decode entities inside those elements.
std::string picture_html(const picture& p, const std::string& test) {
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                  html_escape(test) + " - failure</title>\n<style>" + style +
                  "</style>\n</head>\n<body>\n";
  h += "<h1>" + html_escape(test) + "</h1>\n";
  h += "<p class=\"verdict\">" + html_escape(p.verdict) + "</p>\n";
  if (!p.note.empty()) h += "<p class=\"note\">" + html_escape(p.note) + "</p>\n";
  h += timeline(p);
  // The legend explains switch points, so a picture without steps, such as one from
  // `observed_picture`, omits it.
  if (!p.steps.empty()) {
    h += "<p class=\"legend\"><span class=\"step switch\">switch</span> the run went on on "
         "another thread <span class=\"step preempt\">* preemption</span> switched away from a "
         "thread that could have gone on <span class=\"span blocked\">blocked</span> "
         "<span class=\"span not-run\">not run</span></p>\n";
  }
  if (!p.blocked.empty()) h += deadlock_section(p);
  // The script runs as soon as the parser reaches it, so it must follow the timeline it counts and
  // the "drawn" paragraph it fills in.
  h += "<p class=\"legend\" id=\"drawn\"></p>\n<script>" + std::string(script) +
       "</script>\n</body>\n</html>\n";
  return h;
}

// Leaves `steps` and `blocked` empty, so the page has neither the legend of switches nor the
// deadlock section.
picture observed_picture(const erased_spec& spec, const lists_observation& o, list_names names,
                         const std::string& verdict) {
  picture p;
  p.verdict = verdict;
  p.axis = "command";
  p.note = std::string(
               "The stress mode records no schedule: each lane shows its thread's commands in the "
               "thread's own order, the prefix before ") +
           (o.lists.size() == 2 ? "both lists" : "the lists") +
           "; commands in the same column did not necessarily run at the same time.";
  // The lists share their starting column, just after the prefix. A prefix of 2 with lists of 3
  // and 1 commands gives 5 columns labelled p1, p2, 1, 2, 3, and both lists start at column 2.
  const std::size_t first = o.prefix.size();
  std::size_t longest = 0;
  for (const erased_trace& l : o.lists) longest = std::max(longest, l.size());
  const std::size_t columns = first + longest;
  for (std::size_t c = 0; c < columns; ++c)
    p.ticks.push_back(c < first ? "p" + std::to_string(c + 1) : std::to_string(c - first + 1));
  // An empty trace gets no lane, so the lane's number is taken from the lanes added so far and not
  // from the position of the list.
  auto lane = [&](std::string name, const erased_trace& trace, std::size_t from) {
    if (trace.empty()) return;
    const std::size_t l = p.lanes.size();
    p.lanes.push_back(std::move(name));
    for (std::size_t i = 0; i < trace.size(); ++i) {
      p.spans.push_back({l, from + i, from + i + 1, spec.show_cmd(trace[i].first.get()),
                         show_res(trace[i].second), picture::span::kind::returned});
    }
  };
  lane("prefix", o.prefix, 0);
  // The name comes from the list's own index `k`, so a skipped empty list does not shift the names
  // of those after it.
  for (std::size_t k = 0; k < o.lists.size(); ++k) lane(list_name(k, names), o.lists[k], first);
  return p;
}

}  // namespace STM::detail
