# bash completion for orv and its tools (orvpack, orvscript, orvimage,
# orvsound, orvtr). Installed once per command name, so bash-completion finds it by
# the command's name.

_orv() {
  local cur prev words cword
  _init_completion -n : || return

  case $prev in
    --frames | --max-steps | --lang)
      return
      ;;
    --input | --report)
      _filedir
      return
      ;;
    --shot | --dump)
      # N:FILE: complete the file after the frame number.
      if [[ $cur == *:* ]]; then
        local word=$cur frame=${cur%%:*}
        cur=${cur#*:}
        _filedir
        COMPREPLY=("${COMPREPLY[@]/#/$frame:}")
        # Readline replaces only what follows the colon.
        __ltrim_colon_completions "$word"
      fi
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--help --version --headless --frames --input --shot --dump
      --explore --max-steps --report --lang -D -F -W -O -M -N -T -Xlogwidth=' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir -d
}

# _orv_tool COMMANDS OPTIONS...: the first word is a command, then options and
# files.
_orv_tool() {
  local commands=$1 options=$2
  local cur prev words cword
  _init_completion || return

  case $prev in
    -C)
      _filedir -d
      return
      ;;
    --seed | --quality | --key | --loop | --track | --canvas | --at)
      return
      ;;
    --coding)
      COMPREPLY=($(compgen -W '0 1 2 3 4 jpeg' -- "$cur"))
      return
      ;;
    --codec)
      COMPREPLY=($(compgen -W 'pcm delta vorbis' -- "$cur"))
      return
      ;;
  esac

  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  _filedir
}

_orvpack() {
  local options='-o'
  case ${COMP_WORDS[1]} in
    create) options='--v2 --upper --seed' ;;
    list) options='-l' ;;
    extract) options='-C' ;;
    add) options='--seed' ;;
    replace) options='' ;;
  esac
  _orv_tool 'create list extract add replace' "$options"
}

_orvscript() {
  _orv_tool 'asm dis packasm packdis' '-o'
}

_orvimage() {
  local options='-o'
  [[ ${COMP_WORDS[1]} == encode ]] && options='-o --coding --quality --key --canvas --at'
  _orv_tool 'encode decode anim' "$options"
}

_orvsound() {
  local options='-o --track'
  [[ ${COMP_WORDS[1]} == encode ]] && options='-o --codec --loop --track'
  _orv_tool 'encode decode' "$options"
}

_orvtr() {
  _orv_tool 'extract' '-o'
}

complete -F _orv orv
complete -F _orvpack orvpack
complete -F _orvscript orvscript
complete -F _orvimage orvimage
complete -F _orvsound orvsound
complete -F _orvtr orvtr
