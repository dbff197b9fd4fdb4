#pragma once

// The permission columns the code names itself, as constants: a column is spelt once, here, and
// a test checks each one against the profile catalogue (permissoes.h). Columns that come from
// data (the main window's command table) stay texts.
struct Direito
{
    // For the constants below this points at a literal that lives as long as the program, so
    // copying a Direito copies just the pointer. Compare columns by their text: == on two pointers
    // compares addresses, and equal texts need not share one.
    const char* coluna;
};

namespace direitos {
// inline gives the source files that include this header one shared object. The identifier and the
// quoted text are separate: the compiler does not check that they agree, so renaming one leaves
// the other as it was, and the text is what coluna carries.
inline constexpr Direito CAD_CLI_CAD{"CAD_CLI_CAD"};
inline constexpr Direito CAD_CLI_ALT{"CAD_CLI_ALT"};
inline constexpr Direito CAD_CLI_DEL{"CAD_CLI_DEL"};
inline constexpr Direito CAD_CLI_EXP{"CAD_CLI_EXP"};
inline constexpr Direito CAD_CLI_OUT{"CAD_CLI_OUT"};
inline constexpr Direito CAD_CLI_CM{"CAD_CLI_CM"};
inline constexpr Direito CAD_SERV_CAD{"CAD_SERV_CAD"};
inline constexpr Direito CAD_SERV_ALT{"CAD_SERV_ALT"};
inline constexpr Direito CAD_SERV_DEL{"CAD_SERV_DEL"};
inline constexpr Direito CAD_SERV_EXP{"CAD_SERV_EXP"};
inline constexpr Direito CAD_FORNE_CAD{"CAD_FORNE_CAD"};
inline constexpr Direito CAD_FORNE_ALT{"CAD_FORNE_ALT"};
inline constexpr Direito CAD_FORNE_DEL{"CAD_FORNE_DEL"};
inline constexpr Direito CAD_FORNE_EXP{"CAD_FORNE_EXP"};
inline constexpr Direito CAD_FUNC_CAD{"CAD_FUNC_CAD"};
inline constexpr Direito CAD_FUNC_ALT{"CAD_FUNC_ALT"};
inline constexpr Direito CAD_FUNC_DEL{"CAD_FUNC_DEL"};
inline constexpr Direito CAD_PROD_PRECOCUSTO{"CAD_PROD_PRECOCUSTO"};
inline constexpr Direito CAD_PROD_CAD{"CAD_PROD_CAD"};
inline constexpr Direito CAD_PROD_ALT{"CAD_PROD_ALT"};
inline constexpr Direito CAD_PROD_DEL{"CAD_PROD_DEL"};
inline constexpr Direito CAD_PROD_EXP{"CAD_PROD_EXP"};
inline constexpr Direito CAD_PROD_OUT{"CAD_PROD_OUT"};
// A column of its own beside the longer COM_VENDAS_ names, as FIN_REC and FIN_PAG are beside
// theirs; nothing here makes one imply another.
inline constexpr Direito COM_VENDAS{"COM_VENDAS"};
inline constexpr Direito COM_VENDAS_CAD{"COM_VENDAS_CAD"};
inline constexpr Direito COM_VENDAS_ALT{"COM_VENDAS_ALT"};
inline constexpr Direito COM_VENDAS_DEL{"COM_VENDAS_DEL"};
inline constexpr Direito COM_VENDAS_IMP{"COM_VENDAS_IMP"};
inline constexpr Direito COM_VENDAS_OUT{"COM_VENDAS_OUT"};
inline constexpr Direito OUT_COLUNAS{"OUT_COLUNAS"};
inline constexpr Direito OUT_CONFIG{"OUT_CONFIG"};
inline constexpr Direito FIN_REC{"FIN_REC"};
inline constexpr Direito FIN_PAG{"FIN_PAG"};
inline constexpr Direito FIN_REC_CAD{"FIN_REC_CAD"};
inline constexpr Direito FIN_REC_ALT{"FIN_REC_ALT"};
inline constexpr Direito FIN_REC_DEL{"FIN_REC_DEL"};
inline constexpr Direito FIN_REC_BAIXA{"FIN_REC_BAIXA"};
inline constexpr Direito FIN_REC_EXP{"FIN_REC_EXP"};
inline constexpr Direito FIN_REC_OUT{"FIN_REC_OUT"};
inline constexpr Direito FIN_PAG_CAD{"FIN_PAG_CAD"};
inline constexpr Direito FIN_PAG_ALT{"FIN_PAG_ALT"};
inline constexpr Direito FIN_PAG_DEL{"FIN_PAG_DEL"};
inline constexpr Direito FIN_PAG_BAIXA{"FIN_PAG_BAIXA"};
inline constexpr Direito FIN_PAG_EXP{"FIN_PAG_EXP"};
inline constexpr Direito FIN_PAG_OUT{"FIN_PAG_OUT"};
inline constexpr Direito FIN_MOV_ENT{"FIN_MOV_ENT"};
inline constexpr Direito FIN_MOV_SAI{"FIN_MOV_SAI"};
inline constexpr Direito FIN_MOV_EST{"FIN_MOV_EST"};
inline constexpr Direito FIN_MOV_DEL{"FIN_MOV_DEL"};
inline constexpr Direito FIN_MOV_EXP{"FIN_MOV_EXP"};
inline constexpr Direito FIN_MOV_PERMCAIXAS{"FIN_MOV_PERMCAIXAS"};
inline constexpr Direito FIN_MOV_PERMDATA{"FIN_MOV_PERMDATA"};
inline constexpr Direito CAD_NIVELACESSO{"CAD_NIVELACESSO"};
inline constexpr Direito COM_ORC_CAD{"COM_ORC_CAD"};
inline constexpr Direito OS_OS_CAD{"OS_OS_CAD"};

inline constexpr Direito todos[] = {CAD_CLI_CAD,   CAD_CLI_ALT,   CAD_CLI_DEL,   CAD_CLI_EXP,  CAD_CLI_OUT,
                                    CAD_CLI_CM,    CAD_SERV_CAD,  CAD_SERV_ALT,  CAD_SERV_DEL, CAD_SERV_EXP,
                                    OUT_COLUNAS,   OUT_CONFIG,    FIN_REC,       FIN_PAG,
                                    FIN_REC_CAD, FIN_REC_ALT, FIN_REC_DEL, FIN_REC_BAIXA, FIN_REC_EXP, FIN_REC_OUT,
                                    FIN_PAG_CAD, FIN_PAG_ALT, FIN_PAG_DEL, FIN_PAG_BAIXA, FIN_PAG_EXP, FIN_PAG_OUT,
                                    CAD_FORNE_CAD, CAD_FORNE_ALT, CAD_FORNE_DEL, CAD_FORNE_EXP,
                                    CAD_FUNC_CAD,  CAD_FUNC_ALT,  CAD_FUNC_DEL,
                                    FIN_MOV_ENT, FIN_MOV_SAI, FIN_MOV_EST, FIN_MOV_DEL, FIN_MOV_EXP,
                                    FIN_MOV_PERMCAIXAS, FIN_MOV_PERMDATA, CAD_NIVELACESSO, CAD_PROD_PRECOCUSTO,
                                    CAD_PROD_CAD, CAD_PROD_ALT, CAD_PROD_DEL, CAD_PROD_EXP, CAD_PROD_OUT,
                                    COM_VENDAS, COM_VENDAS_CAD, COM_VENDAS_ALT, COM_VENDAS_DEL, COM_VENDAS_IMP, COM_VENDAS_OUT,
                                    COM_ORC_CAD, OS_OS_CAD};
} // namespace direitos
