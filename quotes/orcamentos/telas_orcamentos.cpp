/*
 * One call registers what the quotes offer the rest of the program: a tab, whose frame is created
 * by a factory when that factory runs, and two dialogs under their class names as text keys.
 */
#include "quotes/orcamentos/telas_orcamentos.h"

#include "core/Telas.h"
#include "quotes/impressao/ImpressaoOrcamento.h"
#include "quotes/orcamentos/BuscaOrcamentoForm.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "quotes/orcamentos/FrameOrcamentos.h"
#include "quotes/orcamentos/conversao.h"

void registra_telas_orcamentos()
{
    orcamentos::registra_repasse();
    orcimp::registra_impressao_orcamento();
    telas::registra_aba(QStringLiteral("Orçamento"), [] { return new TFrameOrcamentos(); }, QStringLiteral("COM_ORC"));
    telas::registra_dialogo<TCadOrcamentoForm>(QStringLiteral("TCadOrcamentoForm"));
    telas::registra_dialogo<TBuscaOrcamentoForm>(QStringLiteral("TBuscaOrcamentoForm"));
}
