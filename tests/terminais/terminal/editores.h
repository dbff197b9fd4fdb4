#pragma once

// The editors of one terminal that hold a stored document from its opening to its confirmation
// (sales order, purchase, production order, manual stock movement, the service order's invoicing,
// the draft from service orders, the refill's billing), driven by the terminal's command lines:
//
//   pedabre ID               opens sales order ID as its editor reads it
//   pedlinha NPROD QTDE [VALOR]  sets the quantity of the order's product line NPROD (0 removes it,
//                            a code not in it is added at VALOR)
//   pedprazo DIAS            the open order's plan falls due DIAS days from today (0 when opened)
//   pedgrava | pedfatura     "Gravar" of the order, or its billing ("Faturado"), its plan laid out
//                            again as one cash row of its total -> ok NVENDA
//   compabre ID              opens purchase order ID
//   complinha NPROD QTDE VALOR   adds a line to it; compobs TEXT types its note; compgrava -> ok NCOMPRA
//   compplano N DIAS         its plan laid out again in N cash instalments, DIAS days apart from today
//   prodabre ID              opens production order ID
//   prodoutro NPROD QTDE VALOR   adds an "other material" line; prodgrava -> ok NPRODUCAO
//   prodhora INICIO FIM VALOR    logs the hours from INICIO to FIM ("hh:mm") at VALOR an hour today
//   emovabre ID              opens a saved manual movement under a new provisional key, closing
//                            the one open before as its form does (its unsaved lines go)
//   emovlinha NPROD QTDE     a line typed into it; emovretira IDIPRODMOV its "Retirar"
//   emovgrava | emovconclui  its "Gravar", its conclusion -> ok CODIGO
//   osfatle ID               the invoicing dialog's reading of service order ID; osfattrava its lock
//   osfatgrava VALOR         a new cash instalment of VALOR laid out and "Gravar" -> ok VLSALDO
//   osfatconclui             the conclusion the dialog asks for -> ok; osfatfecha closes the dialog
//   nfeabre EMIT IDS METODO  the draft dialog opened on the orders IDS (comma-separated), products and
//                            services, a receivable; nfeemite its "Emitir" -> ok NUMERO,...
//   recfatura ID PLANO       bills refill ID in cash ("à Vista") on chart row PLANO -> ok IDCONTAREC
//   orcabre ID | pvabre ID | consabre ID   opens quote, pre-sale ticket or consignment ID
//   orclinha | pvlinha | conslinha NPROD QTDE VALOR   sets the quantity of its product line NPROD (a
//                            code not in it is added at VALOR)
//   orcgrava | pvgrava | consgrava   its "Gravar" -> ok NUMBER; pvconclui CODIGO the ticket's conclusion
//   cab DOC COLUNA VALOR     types VALOR into header column COLUNA of the open quote (DOC orc), purchase
//                            (comp), pre-sale ticket (pv), consignment (cons) or production order (prod)
//   consplano FORMA VALOR    the open consignment's plan: one instalment of VALOR in kind FORMA due today
//   stnovo UF NCM            a new ICMS-ST relationship of the pair saved by its editor -> ok
//   clona ORIG DEST NPRODS   clones the products NPRODS (comma-separated) of company ORIG into DEST,
//                            "Não atualiza" -> ok COPIED
//   pausasql TEXTO           the next statement holding TEXTO first answers "pausado" and waits for "segue"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class EditoresTerminal
{
public:
    using Responde = std::function<void(const QStringList&)>;
    using Linha = std::function<std::optional<QString>()>;
    EditoresTerminal(Responde responde, Linha linha);
    ~EditoresTerminal();
    // The answer of a command of these editors; nothing for any other command.
    std::optional<QStringList> executa(const QStringList& c);

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
    Responde responde_;
    Linha linha_;
};
