# fish completion for quorvel: the options of its three modes (boards,
# --graph, --census) and the values of those that take few.
function __quorvel_mode
    set -l words (commandline -opc)
    if contains -- --census $words
        echo census
    else if contains -- --graph $words
        echo graph
    else
        echo board
    end
end
function __quorvel_in
    test (__quorvel_mode) = $argv[1]
end

complete -c quorvel -l graph -d 'Solve each graph of a file'
complete -c quorvel -l census -d 'Count graphs by their number of answers'
complete -c quorvel -s h -l help -d 'Print the help and end'
complete -c quorvel -s k -l colours -x -a '2 3 4 5 6 7 8 9' -d 'The colours of a light'
complete -c quorvel -l colors -x -a '2 3 4 5 6 7 8 9' -d 'The colours of a light'
complete -c quorvel -s j -l threads -x -a '0 1 2 4 8' -d 'Threads, 0 for every core'

complete -c quorvel -n '__quorvel_in board' -s a -l all -d 'Every answer, up to --limit'
complete -c quorvel -n '__quorvel_in board' -s n -l limit -x -d 'With --all: at most N answers'
complete -c quorvel -n '__quorvel_in board' -s c -l count -d 'Only the number of answers'
complete -c quorvel -n '__quorvel_in board' -s q -l quick -d 'The answer quorvex prints'
complete -c quorvel -n '__quorvel_in board' -s e -l explain -d 'Why a board has no answer'
complete -c quorvel -n '__quorvel_in board' -l json -d 'One JSON object'
complete -c quorvel -n '__quorvel_in board' -s b -l budget -x -d 'Answers the search tries'
complete -c quorvel -n '__quorvel_in board' -s w -l wrap -d 'The edges wrap round'
complete -c quorvel -n '__quorvel_in board' -s s -l shape -x -a 'cross x block sigma' -d 'The lights a press steps'
complete -c quorvel -n '__quorvel_in board' -s g -l goal -x -a '0 1 2 3 4 5 6 7 8' -d 'The goal colour'
complete -c quorvel -n '__quorvel_in board' -l puzzle -d 'Read a puzzle file as quorvex does'
complete -c quorvel -n '__quorvel_in board' -l version -d 'Print the version and end'

complete -c quorvel -n '__quorvel_in graph' -s l -l lights -x -d 'A colour a vertex'
complete -c quorvel -n '__quorvel_in graph' -s g -l goal -x -a '0 1 2 3 4 5 6 7 8' -d 'The goal colour'
complete -c quorvel -n '__quorvel_in graph' -l open -d 'A press steps only the neighbours'
complete -c quorvel -n '__quorvel_in graph' -s b -l budget -x -d 'Answers the search tries'
complete -c quorvel -n '__quorvel_in graph' -s c -l count -d 'Only the number of answers'
complete -c quorvel -n '__quorvel_in graph' -s a -l all -d 'Every answer, up to --limit'
complete -c quorvel -n '__quorvel_in graph' -s n -l limit -x -d 'With --all: at most N answers a graph'
complete -c quorvel -n '__quorvel_in graph' -s e -l explain -d 'Why a graph has no answer'
complete -c quorvel -n '__quorvel_in graph' -l json -d 'One JSON object a line'
complete -c quorvel -n '__quorvel_in graph' -l from-zero -d 'An edge list counted from 0'

complete -c quorvel -n '__quorvel_in census' -l connected -x -d 'Every connected graph on N vertices'
complete -c quorvel -n '__quorvel_in census' -l all -x -d 'Every graph on N vertices'
complete -c quorvel -n '__quorvel_in census' -l part -x -d 'The I-th of M parts'
complete -c quorvel -n '__quorvel_in census' -l open -d 'A press steps only the neighbours'
complete -c quorvel -n '__quorvel_in census' -l merge -r -F -d "Add up the parts' results"
