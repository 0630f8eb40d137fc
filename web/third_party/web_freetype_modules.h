/* The FreeType modules of the browser build: TrueType fonts and their SFNT
   tables, drawn by the smooth (anti-aliased) renderer. The game ships one
   TrueType font and draws it anti-aliased, so no other module is needed. */
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
