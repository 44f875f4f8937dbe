# bash completion for quorvel: the options of its three modes (boards,
# --graph, --census), the values of those that take few, and file names
# for the rest.
_quorvel() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null 2>&1; then
        _init_completion || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi
    local mode=board word
    for word in "${words[@]:1}"; do
        case $word in
        --graph) mode=graph ;;
        --census) mode=census ;;
        esac
    done
    case $prev in
    -s|--shape)
        COMPREPLY=($(compgen -W 'cross x block sigma' -- "$cur"))
        return ;;
    -k|--colours|--colors)
        COMPREPLY=($(compgen -W '2 3 4 5 6 7 8 9' -- "$cur"))
        return ;;
    -g|--goal)
        COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8' -- "$cur"))
        return ;;
    -j|--threads)
        COMPREPLY=($(compgen -W '0 1 2 4 8' -- "$cur"))
        return ;;
    -n|--limit|-b|--budget|-l|--lights|--connected|--part)
        return ;;
    --all)
        [ "$mode" = census ] && return ;;
    esac
    local options
    case $mode in
    board)
        options='--all --limit --count --quick --explain --json --budget --threads --wrap
                 --shape --colours --colors --goal --puzzle --graph --census --help --version
                 -a -n -c -q -e -b -j -w -s -k -g -h' ;;
    graph)
        options='--lights --colours --colors --goal --open --budget --count --all --limit
                 --threads --explain --json --from-zero --help
                 -l -k -g -b -c -a -n -j -e -h' ;;
    census)
        options='--connected --all --part --colours --colors --open --threads --merge --help
                 -k -j -h' ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _quorvel quorvel
