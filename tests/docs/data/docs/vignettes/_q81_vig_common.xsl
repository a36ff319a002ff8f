/* vignettes/_q81_vig_common.xsl */
