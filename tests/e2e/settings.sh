# What the stories put into the program's settings file before a start,
# as a person would have left it. Sourced by lib.sh; the file is the one in
# $XDG_CONFIG_HOME, which lib.sh gives each story.

# The stories click below the designer's three toolbars: the frame bar,
# which a first start leaves off, is on in the settings, as a person who
# switched it on left it. Only the designer's own entry is written, whatever
# else the file holds: the preview's toolbar has an entry of the same name
# under its own title. (The file's section [HKCU]; the designer's title
# "报表设计" as the file writes it.)
report2_frame_bar_on() {
  local ini="${XDG_CONFIG_HOME:?}/quillory/registry.ini"
  mkdir -p "$(dirname "$ini")"
  touch "$ini"
  # ENVIRON, not -v: awk would read the key's backslashes as escapes.
  KEY='Software\Zelvora\%U62A5%U8868%U8BBE%U8BA1\ToolBar\Panel1' awk '
    BEGIN {
      key = ENVIRON["KEY"]
      mine = key "\\.key=1\n" key "\\isVisible=i:1"
    }
    /^\[/ { section = $0 }
    section == "[HKCU]" {
      if ($0 == "[HKCU]") {
        print
        if (!done) print mine
        done = 1
        next
      }
      name = $0
      sub(/=.*/, "", name)
      if (name == key "\\.key" || name == key "\\isVisible") next
    }
    { print }
    END { if (!done) printf "%s[HKCU]\n%s\n", NR ? "\n" : "", mine }
  ' "$ini" >"$ini.new"
  mv "$ini.new" "$ini"
}
