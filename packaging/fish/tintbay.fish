# Fish completion for tintbay: its options, for --list and --set the names of the
# aircraft, parts and colours, and for --apply a file name. tintbay itself tells
# the candidates for the words typed so far (tintbay --complete WORD...), as it
# does for bash's completion and zsh's.

# The candidates for the word at the cursor.
function __tintbay_complete
    # The words before it with their quotes taken out, the program's name first,
    # and the word itself up to the cursor, an open quote and all taken out.
    set -l typed (commandline -opc)
    set -l program $typed[1]
    set -e typed[1]
    set -l current (commandline -ct | string unescape)
    if test (count $typed) -eq 1; and test "$typed[1]" = --apply
        __fish_complete_path "$current"
        return
    end
    $program --complete $typed "$current" 2>/dev/null
end

# In the order tintbay gives them, which is the menus'.
complete -c tintbay -f -k -a '(__tintbay_complete)'
